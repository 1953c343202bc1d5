// The design loader, its resources, controls, items, reactions and the event queue, on the
// fixtures in tests/data/design. Fatal reports go to a sink instead of the report window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/builtins_gui.h"
#include "gui/engine.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/utf.h"
#include "script/script.h"

namespace {

using namespace gui;

// The sink is installed once for the suite while a fixture object lives for one test, so the
// reports are kept in a static that both can reach.
std::vector<std::u16string>& Reports() {
  static std::vector<std::u16string> reports;
  return reports;
}
// The text arrives as a view, so it is copied into the list before the call returns.
void RecordReport(std::u16string_view text) { Reports().emplace_back(text); }

std::string Fixture(const std::string& name) {
  return std::string(QUILL_TEST_DATA) + "/design/" + name;
}

// Loads designs from fixture files and collects fatal reports and sound calls as text. The loaded
// design is shared state that is not freed between tests, so each test loads the file it needs
// before it looks at anything.
class DesignTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // gtest can set up a suite more than once in a process, for example in repeated runs, and the
    // builtins must still be registered a single time.
    static bool registered = false;
    if (!registered) RegisterAllBuiltins();
    registered = true;
    InitSpriteRegistry();
    InitTextObjectRegistry();
    platform::UseRecordingSoundOutput(true);
    SetReportSink(RecordReport);
  }
  void SetUp() override {
    Reports().clear();
    // Taking the calls empties the record. The result is dropped so that a test sees no calls of
    // the one before.
    platform::TakeRecordedSoundCalls();
  }
  static void TearDownTestSuite() {
    // The design goes first, while the recording output is still in place, because freeing it also
    // unloads its sounds.
    FreeDesign();
    SetReportSink(nullptr);
    platform::UseRecordingSoundOutput(false);
  }

  // A failed ASSERT leaves this helper and not the calling test. The message then shows the first
  // report, or nothing if the load failed without one.
  void LoadFeatures() {
    ASSERT_EQ(LoadDesign(Fixture("features.xml")), 1)
        << (Reports().empty() ? "" : platform::Utf16ToUtf8(Reports().front()));
    ASSERT_TRUE(Reports().empty());
  }

  static ControlType& Type(std::u16string_view name) {
    ControlType* type = FindControlType(name);
    EXPECT_NE(type, nullptr);
    return *type;
  }
  // Gives the address of the type's own map entry, so the tests can compare it with the Design
  // pointer of a control or reaction. A name the type lacks makes at() throw.
  static const Design* DesignOf(std::u16string_view type, std::u16string_view name) {
    return &Type(type).Designs.at(std::u16string(name));
  }
  // Terms belong to the type and hold no values. The control's frame supplies the variables, so
  // the same term can give another number for another control.
  static int32_t Int(Term term, const Control* c) {
    return script::EvaluateScriptInt(term, c->Frame);
  }
};

// ---- Fatal reports ---------------------------------------------------------------------------

TEST_F(DesignTest, EveryFatalErrorGivesItsTextOnce) {
  struct Row {
    const char* file;
    std::u16string text;
  };
  // The messages name the bare file, without the folder it was loaded from. In the paths an
  // element carries an index such as [2] or none at all, but no [1] occurs.
  const Row rows[] = {
      {"broken/nothere.xml", u"Designdatei 'nothere.xml' konnte nicht geladen werden!"},
      {"broken/empty.xml", u"Designdatei 'empty.xml' konnte nicht geladen werden!"},
      {"broken/syntax.xml",
       u"Designdatei 'syntax.xml' enthält einen XML-Syntax-Fehler:\n"
       u"  Position 5, 5 : mismatched tag\n"},
      {"broken/missing_graphic.xml",
       u"Pfad: /Interface/Resources/Graphic[2].File\n"
       u"Grafik 'absent.png' konnte nicht geladen werden!"},
      {"broken/missing_typeface.xml",
       u"Pfad: /Interface/Resources/Typeface.File\n"
       u"Schrift 'absent.tf' konnte nicht geladen werden!"},
      {"broken/script_error.xml",
       u"!Scriptfehler!\nPfad: /Interface/ControlType[2]/Design/Frame[2].X\n"
       u"Fehler: Syntaktischer Fehler: Fehlender Parameter zum Operator: \"+\""},
      {"broken/content_condition.xml",
       u"!Scriptfehler!\nPfad: /Interface/ControlType/Content.Condition\n"
       u"Fehler: Syntaktischer Fehler: Fehlender Parameter zum Operator: \"+\""},
      {"broken/bad_parameters.xml",
       u"!Scriptfehler!\nPfad: /Interface/ControlType.Parameters\n"
       u"Fehler: Syntaktischer Fehler: Es wird ein Operator erwartet."},
      {"broken/bad_resource_variables.xml",
       u"!Scriptfehler!\nPfad: /Interface/Resources.Variables\n"
       u"Fehler: Syntaktischer Fehler: Fehlender Parameter zum Operator: \"=\""},
      {"broken/duplicate_design.xml", u"Design-Name 'Normal' wurde bereits definiert!"},
      {"broken/unknown_event.xml",
       u"Unbekannter Ereignistyp: 'mouseclick' in /Interface/ControlType/EventArea/Binding[2]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    // SetUp clears the list once per test, so each row has to clear it again for the count of one
    // to hold.
    Reports().clear();
    EXPECT_EQ(LoadDesign(Fixture(row.file)), 0);
    // One report also means that loading stopped there, and it makes the index 0 below valid.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(platform::Utf16ToUtf8(Reports()[0]), platform::Utf16ToUtf8(row.text));
  }
}

TEST_F(DesignTest, AFailedLoadHasAlreadyReplacedThePreviousDesign) {
  LoadFeatures();
  // The control can be found in two ways, by the given number 3 and by the returned handle. Both
  // have to fail after the load.
  int32_t button = CreateControl(3, u"Button", u"1, 2");
  ASSERT_NE(button, 0);
  EXPECT_EQ(LoadDesign(Fixture("broken/nothere.xml")), 0);
  EXPECT_EQ(FindControlType(u"Button"), nullptr);
  EXPECT_EQ(ControlByNumber(3), nullptr);
  EXPECT_EQ(ControlByNumber(button), nullptr);
  // Zero covers the loaded images as well as the copies made for the named resources, so the old
  // design left nothing behind.
  EXPECT_EQ(CountSprites(), 0);
  EXPECT_EQ(CountTextObjects(), 0);
}

TEST_F(DesignTest, ATypeWhoseParametersFailIsNeverUsed) {
  EXPECT_EQ(LoadDesign(Fixture("broken/bad_parameters.xml")), 0);
  EXPECT_EQ(FindControlType(u"Button"), nullptr);
  // A type that cannot be found gives 0 here, the same answer as for a bad number.
  EXPECT_EQ(CreateControl(1, u"Button", u"1"), 0);
  EXPECT_EQ(FindControlType(u"Later"), nullptr);  // loading stopped at the report
}

// ---- Resources -------------------------------------------------------------------------------

TEST_F(DesignTest, ResourcesLoadOncePerFileWithTheirOwnSettings) {
  // The design names its files relative to its own folder, so the working folder is compared
  // before and after the load.
  std::string folder = platform::GetWorkingFolder();
  LoadFeatures();
  EXPECT_EQ(platform::GetWorkingFolder(), folder);
  const DesignResources& r = Gui().Resources;
  // The file maps have one entry per file, however many resources name that file.
  EXPECT_EQ(r.GraphicFiles.size(), 1u);
  EXPECT_EQ(r.TypefaceFiles.size(), 1u);
  EXPECT_EQ(CountSprites(), 4);      // the loaded image and three copies
  EXPECT_EQ(CountTextObjects(), 3);  // the loaded font and two copies
  EXPECT_EQ(CountTextureFonts(), 1);

  struct Row {
    std::u16string name;
    int32_t x, y, width, height, top;
  };
  // Plate and Knob are the left and right halves of the 8 by 4 image, and Whole spans all of it.
  for (const Row& row : {Row{u"Plate", 0, 0, 4, 4, 1}, Row{u"Knob", 4, 0, 4, 4, 0},
                         Row{u"Whole", 0, 0, 8, 4, 0}}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.name));
    const GraphicResource* g = FindGraphicResource(row.name);
    EXPECT_EQ(g->X, row.x);
    EXPECT_EQ(g->Width, row.width);
    EXPECT_EQ(g->Height, row.height);
    EXPECT_EQ(g->Color, 0xFFFFFF);
    EXPECT_EQ(g->Transparency, 255);
    const Sprite* sprite = SpriteByNumber(g->SpriteCopy);
    ASSERT_NE(sprite, nullptr);
    // Checked before the frame is read, since Frames[0] needs at least one entry.
    ASSERT_EQ(sprite->Frames.size(), 1u);
    EXPECT_EQ(sprite->Frames[0].ClipX, float(row.x));
    EXPECT_EQ(sprite->Frames[0].ClipY, float(row.y));
    EXPECT_EQ(sprite->Frames[0].ClipWidth, float(row.width));
    EXPECT_EQ(sprite->Frames[0].BorderTop, float(row.top));
    // A border turns nine-patch drawing on: Plate with its top border of 1 has the flag, the other
    // two do not.
    EXPECT_EQ(sprite->Frames[0].NinePatch, row.top != 0 ? 1 : 0);
  }
  // Each resource has its own copy, so the rectangle of one cannot disturb the other although they
  // share an image.
  EXPECT_NE(FindGraphicResource(u"Plate")->SpriteCopy, FindGraphicResource(u"Knob")->SpriteCopy);
  // An undefined name still gives an object that can be read. Its SpriteCopy of 0 is the sign that
  // there is no graphic.
  EXPECT_EQ(FindGraphicResource(u"Undefined")->SpriteCopy, 0);

  // A second load frees everything and loads it again from the files.
  LoadFeatures();
  // The same counts as after the first load. Had the first set stayed, there would be 8 sprites
  // and 6 text objects.
  EXPECT_EQ(CountSprites(), 4);
  EXPECT_EQ(CountTextObjects(), 3);
}

TEST_F(DesignTest, TypefacesFillTheIdTable) {
  LoadFeatures();
  // The table is indexed by typeface id. The highest id is 5, so it has six entries, and ids that
  // no typeface uses hold null.
  const std::vector<const TypefaceResource*>& ids = Gui().Resources.TypefaceIds;
  ASSERT_EQ(ids.size(), 6u);
  for (size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(ids[i], nullptr) << i;
  EXPECT_EQ(ids[5], FindTypefaceResource(u"Small"));
  EXPECT_EQ(ids[1], FindTypefaceResource(u"Accent"));
  // The lookup checks both ends: 6 is one past the last entry and -1 lies before the first.
  EXPECT_EQ(TypefaceById(6), nullptr);
  EXPECT_EQ(TypefaceById(-1), nullptr);

  const TextObject* small = TextObjectByNumber(TypefaceById(5)->TextObjectCopy);
  const TextObject* accent = TextObjectByNumber(TypefaceById(1)->TextObjectCopy);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(accent, nullptr);
  // The copies share one font object and differ in colour, size and accent settings.
  EXPECT_EQ(small->Font, accent->Font);
  EXPECT_EQ(small->Color, 0x0000FF);
  EXPECT_EQ(small->Size, 1.0f);
  EXPECT_EQ(small->SwitchCharacter, 0);  // no AccentColor: the font's own accent settings
  EXPECT_EQ(accent->AccentColor, 0x00FFFF);
  // With an AccentColor the switch character is 27, where Small, which has none, keeps 0.
  EXPECT_EQ(accent->SwitchCharacter, 27);
  EXPECT_EQ(accent->Size, 0.5f);
}

TEST_F(DesignTest, SoundsAndGlobalVariables) {
  LoadFeatures();
  // The load itself made these calls. Taking them here also clears the record.
  std::vector<std::string> calls = platform::TakeRecordedSoundCalls();
  ASSERT_FALSE(calls.empty());
  // Design sounds leave the low numbers free; the file is read from the design's folder.
  EXPECT_EQ(calls.back(), "load 255 " + Fixture("click.ogg"));
  const SoundResource* click = FindSoundResource(u"Click");
  EXPECT_EQ(click->SoundNumber, 255);
  EXPECT_EQ(click->Volume, 40);

  const Effect& pulse = Type(u"Button").Effects.at(u"Pulse");
  ASSERT_EQ(pulse.Sounds.size(), 2u);
  // The volume is a term, so a control of the type is needed to supply the frame it is evaluated
  // in.
  int32_t button = CreateControl(-1, u"Button", u"0, 0");
  EXPECT_EQ(pulse.Sounds[0].SoundNumber, 255);
  // The effect's sound takes the volume 40 from the Click resource.
  EXPECT_EQ(Int(pulse.Sounds[0].VolumeTerm, ControlByNumber(button)), 40);
  EXPECT_EQ(pulse.Sounds[1].SoundNumber, 0);  // an undefined name plays nothing
  EXPECT_EQ(Int(pulse.Sounds[1].VolumeTerm, ControlByNumber(button)), 0);

  EXPECT_EQ(script::GetGlobalText(u"Volume"), u"80");
  // Read as a float without a scope. The expected value is the float nearest to pi.
  EXPECT_EQ(script::GetVariableFloat(nullptr, u"Pi", nullptr), 3.14159274f);
}

TEST_F(DesignTest, SoundsShareOneLoadPerFileAndAMissingOneIsFatal) {
  // A real (silent) output decodes the files, so a missing one fails as in the program.
  platform::UseRecordingSoundOutput(false);
  ASSERT_TRUE(platform::StartSilentSoundOutput());
  EXPECT_EQ(LoadDesign(Fixture("broken/missing_sound.xml")), 0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(platform::Utf16ToUtf8(Reports()[0]),
            "Pfad: /Interface/Resources/Sound[3].File\n"
            "Sound 'absent.ogg' konnte nicht geladen werden!");
  // The load stopped at the third sound, but the two before it stay registered. A failed load is
  // not undone until the next load or FreeDesign.
  const int32_t tone = FindSoundResource(u"Tone")->SoundNumber;
  EXPECT_NE(tone, 0);
  // Both names play the same loaded sound, while the volumes 100 and 30 belong to the names.
  EXPECT_EQ(FindSoundResource(u"Quiet")->SoundNumber, tone);
  EXPECT_EQ(FindSoundResource(u"Tone")->Volume, 100);
  EXPECT_EQ(FindSoundResource(u"Quiet")->Volume, 30);
  EXPECT_EQ(Gui().Resources.SoundFiles.size(), 2u);  // the shared file and the failed one
  EXPECT_TRUE(platform::SoundLoaded(tone));
  FreeDesign();
  // Freeing the design unloads the sound, so it has to happen while the output is still running.
  EXPECT_FALSE(platform::SoundLoaded(tone));
  platform::StopSoundOutput();
  // The suite's other tests expect recorded calls, so the recording output is put back.
  platform::UseRecordingSoundOutput(true);
}

// ---- Control types ---------------------------------------------------------------------------

TEST_F(DesignTest, TheFirstDesignIsEveryStatesDefault) {
  LoadFeatures();
  const ControlType& button = Type(u"Button");
  const Design* normal = DesignOf(u"Button", u"Normal");
  EXPECT_EQ(button.OnVisible.Design, normal);
  EXPECT_EQ(button.OnEnable.Design, normal);
  EXPECT_EQ(button.OnActive.Design, normal);
  // Dim is assigned to the disabled state alone, and the other three keep the first design.
  EXPECT_EQ(button.OnDisable.Design, DesignOf(u"Button", u"Dim"));

  struct Row {
    std::u16string type;
    std::u16string visible;
  };
  for (const Row& row : {Row{u"Overridden", u"Second"}, Row{u"Refilled", u"Second"}}) {
    const ControlType& t = Type(row.type);
    // Giving one reaction a design changes that reaction and no other: Visible has Second, while
    // the three below stay with First.
    EXPECT_EQ(t.OnVisible.Design, DesignOf(row.type, row.visible));
    EXPECT_EQ(t.OnDisable.Design, DesignOf(row.type, u"First"));
    EXPECT_EQ(t.OnEnable.Design, DesignOf(row.type, u"First"));
    EXPECT_EQ(t.OnActive.Design, DesignOf(row.type, u"First"));
  }
  // A later type of the same name replaced the earlier one.
  EXPECT_NE(script::FindVariable(Type(u"Twice").Scope, u"Second", script::ValueType::None,
                                 nullptr),
            nullptr);
  // Had the two definitions been merged, the variable First of the earlier type would still be
  // found here.
  EXPECT_EQ(script::FindVariable(Type(u"Twice").Scope, u"First", script::ValueType::None,
                                 nullptr),
            nullptr);
}

TEST_F(DesignTest, DrawElementsAndAreasTakeTheirDefaults) {
  LoadFeatures();
  // The argument list fills the type's parameters in order: X is 10, Y is 20 and Caption is 'Go'.
  Control* c = ControlByNumber(CreateControl(-1, u"Button", u"10, 20, 'Go'"));
  ASSERT_NE(c, nullptr);
  const Design& normal = *DesignOf(u"Button", u"Normal");
  ASSERT_EQ(normal.Elements.size(), 2u);
  const DrawElement& frame = normal.Elements[0];
  EXPECT_EQ(frame.Kind, DrawKind::Graphic);
  EXPECT_EQ(frame.GraphicSource, FindGraphicResource(u"Plate"));
  EXPECT_EQ(frame.Flags, 0);
  // Clip, border, condition and begin terms stay null here, while terms such as Color, Size and
  // Text below can be evaluated. Code that reads an element has to test the first group for null.
  EXPECT_EQ(frame.ClipX, nullptr);
  EXPECT_EQ(frame.Top, nullptr);
  EXPECT_EQ(frame.Condition, nullptr);
  EXPECT_EQ(frame.Begin, nullptr);
  EXPECT_EQ(Int(frame.X, c), 10);
  EXPECT_EQ(Int(frame.Width, c), 80);
  EXPECT_EQ(Int(frame.Transparency, c), 255);
  EXPECT_EQ(Int(frame.Color, c), 16777215);
  EXPECT_EQ(script::EvaluateScriptFloat(frame.Size, c->Frame), -65535.0f);
  EXPECT_EQ(script::EvaluateScriptFloat(frame.AlignH, c->Frame), 0.0f);
  EXPECT_EQ(script::EvaluateScriptString(frame.Text, c->Frame), u"");
  const DrawElement& label = normal.Elements[1];
  EXPECT_EQ(label.Kind, DrawKind::Typeface);
  EXPECT_EQ(label.TypefaceSource, FindTypefaceResource(u"Small"));
  EXPECT_EQ(script::EvaluateScriptString(label.Text, c->Frame), u"Go");
  EXPECT_EQ(script::EvaluateScriptFloat(label.AlignV, c->Frame), 0.5f);
  EXPECT_EQ(Int(label.Height, c), -1);

  const ControlType& button = Type(u"Button");
  ASSERT_EQ(button.EventAreas.size(), 2u);
  const EventArea& area = button.EventAreas[0];
  ASSERT_EQ(area.Bindings.size(), 4u);
  // Each binding listens for one bit, in the order of the design file. Later tests pick bindings
  // by these positions, so reordering them in the fixture breaks those tests too.
  const int32_t masks[] = {4, 8, 16, 256};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(area.Bindings[i].EventMask, masks[i]);
    EXPECT_EQ(area.Bindings[i].AreaIndex, 0);
  }
  EXPECT_EQ(area.Bindings[0].Reaction.Design, DesignOf(u"Button", u"Hot"));
  // An empty name means that the reaction puts no event into the queue, although it still changes
  // the design.
  EXPECT_EQ(area.Bindings[0].Reaction.Name, u"");
  EXPECT_EQ(area.Bindings[2].Reaction.Effect, &button.Effects.at(u"Pulse"));
  EXPECT_EQ(area.Bindings[3].Reaction.Name, u"Pressed");
  EXPECT_EQ(area.Bindings[2].Condition, nullptr);
  // A missing condition is a null term, while a given one is evaluated for the control and holds
  // here.
  EXPECT_EQ(Int(area.Bindings[3].Condition, c), 1);
  EXPECT_EQ(Int(area.Width, c), 80);
  // An area without a rectangle covers -32768 .. +32767 around the control.
  const EventArea& everywhere = button.EventAreas[1];
  EXPECT_EQ(everywhere.InUse, 1);
  EXPECT_EQ(Int(everywhere.X, c), -32768);
  EXPECT_EQ(Int(everywhere.Height, c), 65535);
  // The type is shared by its controls, so the state of each area is kept in the control, one
  // entry per area.
  EXPECT_EQ(c->AreaStates.size(), 2u);
}

TEST_F(DesignTest, ClipGroupDefaultsAndTheRegionOverride) {
  LoadFeatures();
  Control* c = ControlByNumber(CreateControl(-1, u"Clips", u""));
  ASSERT_NE(c, nullptr);
  const std::vector<DrawElement>& e = DesignOf(u"Clips", u"D")->Elements;
  ASSERT_EQ(e.size(), 7u);
  struct Row {
    size_t index;
    int32_t flags;
    int32_t x, y, width, height;  // the clip group's values
  };
  // Element 0 gives the width 2 and takes 4, 0 and the height 4 from its graphic. Element 1 gets
  // its x from the region term, 3 + 1 = 4. Element 6 has its own x of 5 and zeros for the rest.
  const Row rows[] = {
      {0, kDrawClip, 4, 0, 2, 4},  // only ClipWidth: the rest from the graphic's rectangle
      {1, kDrawClip, 4, 0, 9, 0},  // Region replaces Clip; W + 1 with W = 3
      {6, kDrawClip, 5, 0, 0, 0},  // an undefined graphic gives no defaults
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    const DrawElement& d = e[row.index];
    // One given clip value sets the flag for the group, and then all four terms exist and can be
    // evaluated.
    EXPECT_EQ(d.Flags, row.flags);
    EXPECT_EQ(Int(d.ClipX, c), row.x);
    EXPECT_EQ(Int(d.ClipY, c), row.y);
    EXPECT_EQ(Int(d.ClipWidth, c), row.width);
    EXPECT_EQ(Int(d.ClipHeight, c), row.height);
  }
  // An undefined graphic still gives a source object with copy 0, unlike element 4 below, whose
  // source is null.
  EXPECT_EQ(e[6].GraphicSource->SpriteCopy, 0);

  EXPECT_EQ(e[2].Flags, kDrawBorders);  // Right given: all four, Top from the graphic
  // Right = 2 is the value given in the design. Top = 1 comes from the graphic's own border and
  // the two others are 0.
  EXPECT_EQ(Int(e[2].Top, c), 1);
  EXPECT_EQ(Int(e[2].Right, c), 2);
  EXPECT_EQ(Int(e[2].Bottom, c), 0);
  EXPECT_EQ(Int(e[2].Left, c), 0);

  EXPECT_EQ(e[3].Kind, DrawKind::Image);
  // Images and 3D sprites name their source by a number that is evaluated per control, where a
  // Graphic points to its resource.
  EXPECT_EQ(Int(e[3].DrawSource, c), 3);
  EXPECT_EQ(Int(e[3].Width, c), 100);
  EXPECT_EQ(e[4].Kind, DrawKind::Graphic);
  EXPECT_EQ(e[4].GraphicSource, nullptr);
  EXPECT_EQ(e[4].Flags, 0);
  EXPECT_EQ(e[5].Kind, DrawKind::Sprite3D);
  EXPECT_EQ(Int(e[5].DrawSource, c), 6);
}

// ---- Controls and items ----------------------------------------------------------------------

TEST_F(DesignTest, NumbersHandlesAndReplacement) {
  LoadFeatures();
  // Numbers of 65536 and above are handles, so 70000 cannot be chosen. Of the negative values, -1
  // asks for a control without a number of its own, and -2 is refused.
  EXPECT_EQ(CreateControl(70000, u"Button", u""), 0);
  EXPECT_EQ(CreateControl(-2, u"Button", u""), 0);
  EXPECT_EQ(CreateControl(4, u"NoSuchType", u""), 0);
  EXPECT_EQ(PushParent(0, 0), 0);

  int32_t window = CreateControl(5, u"Window", u"100, 50");
  ASSERT_GE(window, 65536);
  EXPECT_EQ(ControlByNumber(5), ControlByNumber(window));
  // From here to PopParent, new controls go into the window's child list and not into the root
  // list.
  ASSERT_EQ(PushParent(5, 0), 1);
  int32_t button = CreateControl(6, u"Button", u"1, 2, 'Go'");
  ASSERT_NE(button, 0);
  // Replacing the window that holds the list being filled would free that very list.
  EXPECT_EQ(CreateControl(5, u"Window", u"0, 0"), 0);
  EXPECT_EQ(ControlByNumber(5)->Number, 5);
  // The refused call changed nothing: the window still stands under 5 and still has its button.
  EXPECT_EQ(ControlByNumber(5)->ChildList->Members.size(), 1u);
  PopParent();
  EXPECT_EQ(Gui().RootList->Members.size(), 1u);

  // With the parent popped the same call succeeds. It frees the old window and its button and puts
  // the new one under number 5 with a new handle.
  int32_t again = CreateControl(5, u"Window", u"0, 0");
  ASSERT_NE(again, 0);
  EXPECT_EQ(ControlByNumber(window), nullptr);  // the old one went with its child
  EXPECT_EQ(ControlByNumber(button), nullptr);
  EXPECT_EQ(ControlByNumber(6), nullptr);
  EXPECT_EQ(Gui().RootList->Members.size(), 1u);

  // Arguments are assigned from left to right. X takes 1, then the string 'x' does not fit the
  // numeric Y, so Y keeps 0 and Caption is not reached and keeps OK.
  int32_t loose = CreateControl(-1, u"Button", u"1, 'x', 'Go'");
  ASSERT_GE(loose, 65536);
  // Without a chosen number the handle itself serves as the number.
  EXPECT_EQ(ControlByNumber(loose)->Number, loose);
  EXPECT_EQ(GetControlVariable(loose, u"X"), u"1");
  EXPECT_EQ(GetControlVariable(loose, u"Y"), u"0");  // the clash stops the assignment
  EXPECT_EQ(GetControlVariable(loose, u"Caption"), u"OK");
  // The flags are 1 enabled, 2 disabled, 4 shown and 8 hidden. A new control has 1 + 4 = 5, and a
  // hidden and disabled one has 2 + 8 = 10.
  EXPECT_EQ(GetControlFlags(loose), 5);
  HideControl(loose, 1);
  EnableControl(loose, 0);
  EXPECT_EQ(GetControlFlags(loose), 10);
  FreeControl(loose);
  // A freed control has no flags at all, while a living one has one bit of each pair, so 0 tells
  // them apart.
  EXPECT_EQ(GetControlFlags(loose), 0);
  EXPECT_EQ(ControlByNumber(loose + 65536), nullptr);
}

TEST_F(DesignTest, VariablesAreSetOnlyWhenDeclared) {
  LoadFeatures();
  int32_t button = CreateControl(8, u"Button", u"1, 2");
  // A numeric variable reads the text as a script number, so $10 is hexadecimal and gives 16.
  EXPECT_EQ(SetControlVariable(8, u"X", u"$10"), 1);
  EXPECT_EQ(GetControlVariable(8, u"X"), u"16");
  // A string variable takes the text as it is, and the apostrophe does not end it.
  EXPECT_EQ(SetControlVariable(8, u"Caption", u"it's"), 1);
  EXPECT_EQ(GetControlVariable(button, u"Caption"), u"it's");
  EXPECT_EQ(SetControlVariable(8, u"Nope", u"3"), 0);
  EXPECT_EQ(GetControlVariable(8, u"Nope"), u"");
  // The failed write must not have declared the name in the type's scope, which all buttons share.
  EXPECT_EQ(script::FindVariable(Type(u"Button").Scope, u"Nope", script::ValueType::None,
                                 nullptr),
            nullptr);
  EXPECT_EQ(SetControlVariable(99, u"X", u"1"), 0);
  SetControlValue(8, 42);
  EXPECT_EQ(GetControlValue(8), 42);
  // An unknown control also gives 0, so the value alone does not show whether the control exists.
  EXPECT_EQ(GetControlValue(99), 0);
}

TEST_F(DesignTest, ItemsLinkTheirOwnersVariables) {
  LoadFeatures();
  int32_t list = CreateControl(7, u"List", u"10, 20, 'Players'");
  // The result is the index of the new item. -1 appends, 0 inserts at the front and 7, past the
  // end, appends too. The order becomes Cleo, Anna, Ben, Dan.
  EXPECT_EQ(AddItem(list, -1, u"'Anna'"), 0);
  EXPECT_EQ(AddItem(list, -1, u"'Ben', 3"), 1);
  EXPECT_EQ(AddItem(list, 0, u"'Cleo'"), 0);
  EXPECT_EQ(AddItem(list, 7, u"'Dan'"), 3);
  ASSERT_EQ(CountItems(list), 4);
  EXPECT_EQ(GetItemVariable(7, 0, u"Text"), u"Cleo");
  // Anna has moved to index 1 and gave no Row, so it has 7. Ben gave 3.
  EXPECT_EQ(GetItemVariable(7, 1, u"Row"), u"7");
  EXPECT_EQ(GetItemVariable(7, 2, u"Row"), u"3");
  // Index 4 is one past the last item: reading gives an empty text and writing is refused with 0.
  EXPECT_EQ(GetItemVariable(7, 4, u"Text"), u"");
  EXPECT_EQ(SetItemVariable(7, 4, u"Text", u"x"), 0);

  const ControlType& item = *Type(u"List").ItemType;
  EXPECT_EQ(item.OwnerVariableCount, 6);  // X, Y, Title, Disable, Time, Selected
  // The item's own variables follow the six of the owner. Time stands at 8, so the item has its
  // own although the owner has a Time as well.
  EXPECT_EQ(item.TimeSlot, 8);
  EXPECT_EQ(item.ItemSlot, 9);
  // The item's term reads the owner's Title and writes the owner's Selected.
  SetItemVariable(7, 1, u"Item", u"1");
  // The script runs in the item's frame. Assigning Selected there must reach the owner's variable,
  // which is why it is read back through the control below.
  script::ExecuteScript(item.EvaluateTerm, ItemOf(7, 1)->Frame);
  EXPECT_EQ(GetItemVariable(7, 1, u"Label"), u"Players:Anna");
  EXPECT_EQ(GetControlVariable(7, u"Selected"), u"1");
  // Late was declared by the owner after the item type: the item's own Text stays its own.
  EXPECT_EQ(SetControlVariable(7, u"Late", u"9"), 1);
  EXPECT_EQ(GetItemVariable(7, 0, u"Text"), u"Cleo");
  SetItemValue(7, 2, 11);
  EXPECT_EQ(GetItemValue(7, 2), 11);
  EXPECT_EQ(GetItemValue(7, 9), 0);

  // An item with child controls takes them through PushParent; freeing the item frees them.
  ASSERT_EQ(PushParent(7, 3), 1);
  int32_t child = CreateControl(40, u"Button", u"0, 0");
  PopParent();
  ASSERT_NE(child, 0);
  FreeItem(7, 3);
  EXPECT_EQ(ControlByNumber(40), nullptr);
  EXPECT_EQ(CountItems(7), 3);
  ClearItems(7);
  EXPECT_EQ(CountItems(7), 0);
}

TEST_F(DesignTest, DisablingPassesDownWithoutChangingOwnFlags) {
  LoadFeatures();
  int32_t window = CreateControl(1, u"Window", u"0, 0");
  ASSERT_EQ(PushParent(window, 0), 1);
  CreateControl(2, u"Button", u"0, 0");
  CreateControl(3, u"Button", u"0, 0");
  PopParent();
  const Design* normal = DesignOf(u"Button", u"Normal");
  const Design* dim = DesignOf(u"Button", u"Dim");
  EnableControl(2, 0);
  // One button is disabled and the other hidden before the window changes, so each starts with a
  // different state of its own.
  HideControl(3, 1);

  EnableControl(1, 0);
  // The window's disabled look is applied to its children as well, but the flags below still tell
  // what each button was set to itself.
  EXPECT_EQ(ControlByNumber(1)->Design, DesignOf(u"Window", u"Grey"));
  EXPECT_EQ(ControlByNumber(2)->Design, dim);
  EXPECT_EQ(ControlByNumber(3)->Design, dim);  // hidden children get the look too
  EXPECT_EQ(GetControlFlags(2), 2 + 4);
  EXPECT_EQ(GetControlFlags(3), 1 + 8);

  EnableControl(1, 1);
  EXPECT_EQ(ControlByNumber(1)->Design, DesignOf(u"Window", u"Open"));
  EXPECT_EQ(ControlByNumber(2)->Design, dim);  // disabled itself: keeps look and flag
  EXPECT_EQ(GetControlFlags(2), 2 + 4);
  EXPECT_EQ(ControlByNumber(3)->Design, normal);

  // Enabling a control that is not disabled still applies its Enable reaction.
  ControlByNumber(3)->Design = DesignOf(u"Button", u"Hot");
  EnableControl(3, 1);
  EXPECT_EQ(ControlByNumber(3)->Design, normal);
  // Showing a shown control applies Visible again.
  ControlByNumber(3)->Design = dim;
  ShowControl(3, 1);
  EXPECT_EQ(ControlByNumber(3)->Design, normal);
  EXPECT_EQ(GetControlFlags(3), 5);

  // With -1 the call applies to the root level. The window gets the disabled flag, while button 3
  // below it gets the look and keeps its own flags.
  SetControlDisabled(-1, 1, 1);
  EXPECT_EQ(GetControlFlags(1), 2 + 4);
  EXPECT_EQ(GetControlFlags(3), 1 + 4);
  EXPECT_EQ(ControlByNumber(3)->Design, dim);
}

TEST_F(DesignTest, ItemsFollowTheirListsDisabledLook) {
  LoadFeatures();
  int32_t list = CreateControl(7, u"List", u"0, 0, 'T'");
  AddItem(list, -1, u"'a'");
  const Design* off = &Type(u"List").ItemType->Designs.at(u"Off");
  SetItemDisabled(7, 0, 1);
  // Disabling a second time must not run the Disable reaction again, which counts its runs in
  // Hits.
  SetItemDisabled(7, 0, 1);
  EXPECT_EQ(GetItemVariable(7, 0, u"Hits"), u"1");  // Disable applied once
  EXPECT_EQ(ItemOf(7, 0)->Design, off);
  EXPECT_EQ(GetItemFlags(7, 0), 2 + 4);
  EXPECT_EQ(GetItemFlags(7, 3), 0);
  EnableItem(7, 0);
  EXPECT_EQ(GetItemFlags(7, 0), 1 + 4);

  EnableControl(7, 0);
  // The item itself was enabled just above, so its look now comes from the disabled list.
  EXPECT_EQ(ItemOf(7, 0)->Design, off);
  EXPECT_EQ(AddItem(list, -1, u"'b'"), 1);
  EXPECT_EQ(ItemOf(7, 1)->Design, off);  // added while the list looks disabled
  // The look is taken over from the list, but the item's own flags say enabled and shown.
  EXPECT_EQ(GetItemFlags(7, 1), 1 + 4);
}

// ---- Reactions and the event queue -----------------------------------------------------------

TEST_F(DesignTest, ReactionsQueueNamedEventsInOrder) {
  LoadFeatures();
  // A fixed time makes the start of the effect below predictable.
  platform::SetTestClock(1000);
  int32_t button = CreateControl(-1, u"Button", u"0, 0");
  Control& b = *ControlByNumber(button);
  const std::vector<EventBinding>& bindings = Type(u"Button").EventAreas[0].Bindings;
  // Drops the calls made by loading the design, so that the sounds of the reactions stand alone.
  platform::TakeRecordedSoundCalls();

  DropGuiEvents();
  // These are Enter, Leave and Down, in the order of the bindings. The first two carry no name, so
  // Down alone queues an event here.
  for (size_t i = 0; i < 3; ++i) ApplyReaction(b, bindings[i].Reaction);
  EXPECT_EQ(b.Design, DesignOf(u"Button", u"Normal"));  // Enter, then Leave
  EXPECT_EQ(b.Effect, &Type(u"Button").Effects.at(u"Pulse"));
  EXPECT_EQ(b.EffectStartMs, 1000u);
  EXPECT_EQ(GetControlVariable(button, u"Clicks"), u"1");
  // One call for an effect with two sounds: number 255 plays at volume 40, and the undefined sound
  // makes no call.
  EXPECT_EQ(platform::TakeRecordedSoundCalls(), std::vector<std::string>{"play 255 40 once new"});
  // A reaction without an effect finishes the running one with Time = 1, which keeps running.
  EXPECT_EQ(GetControlVariable(button, u"Glow"), u"0");
  // Pressed has no effect of its own. Glow goes from 0 to 1 because the running Pulse is evaluated
  // once more with its end time.
  ApplyReaction(b, bindings[3].Reaction);
  EXPECT_EQ(GetControlVariable(button, u"Glow"), u"1");
  EXPECT_NE(b.Effect, nullptr);

  // Rewinding returns the number of queued events and puts the reader before the first, so
  // NextGuiEvent has to be called before an event can be read.
  EXPECT_EQ(RewindGuiEvents(), 2);
  const char16_t* names[] = {u"Down", u"Pressed"};
  for (const char16_t* name : names) {
    ASSERT_EQ(NextGuiEvent(), 1);
    EXPECT_EQ(GetEventControl(), button);
    EXPECT_EQ(GetEventName(), name);
  }
  EXPECT_EQ(NextGuiEvent(), 0);
  // Past the end there is no current event, which shows as control -1. Asking again stays at the
  // end.
  EXPECT_EQ(GetEventControl(), -1);
  EXPECT_EQ(NextGuiEvent(), 0);

  DropGuiEvents();  // the next input step
  EXPECT_EQ(RewindGuiEvents(), 0);
  EXPECT_EQ(NextGuiEvent(), 0);
  platform::UseRealClock();
}

TEST_F(DesignTest, AnItemsEventReportsItsList) {
  LoadFeatures();
  int32_t list = CreateControl(7, u"List", u"0, 0, 'T'");
  AddItem(list, -1, u"'a'");
  DropGuiEvents();
  // The reaction is applied to the item, but the event carries the number of the list, since items
  // have no number of their own here.
  ApplyReaction(*ItemOf(7, 0), Type(u"List").ItemType->EventAreas[0].Bindings[0].Reaction);
  ASSERT_EQ(RewindGuiEvents(), 1);
  ASSERT_EQ(NextGuiEvent(), 1);
  EXPECT_EQ(GetEventControl(), 7);
  EXPECT_EQ(GetEventName(), u"Select");
  // Freeing the item leaves the event being read intact, unlike freeing the control that an event
  // belongs to.
  FreeItem(7, 0);  // the event belongs to the list, which stays
  EXPECT_EQ(GetEventControl(), 7);
}

TEST_F(DesignTest, FreeingWhileTheQueueIsReadSkipsTheFreedControlsEvents) {
  LoadFeatures();
  CreateControl(1, u"Button", u"0, 0");
  CreateControl(2, u"Button", u"0, 0");
  // This is the Pressed reaction, which puts one named event into the queue each time it is
  // applied.
  const Reaction& click = Type(u"Button").EventAreas[0].Bindings[3].Reaction;
  DropGuiEvents();
  // The queue now holds events of 1, 2, 1 and 2, so control 1 has one being read and one still
  // ahead.
  for (int32_t n : {1, 2, 1, 2}) ApplyReaction(*ControlByNumber(n), click);
  ASSERT_EQ(RewindGuiEvents(), 4);
  ASSERT_EQ(NextGuiEvent(), 1);
  EXPECT_EQ(GetEventControl(), 1);
  // Set by hand, to see that freeing the control also clears the pointer that refers to it.
  Gui().CurrentControl = ControlByNumber(1);
  FreeControl(1);  // as a handler that rebuilds the window does
  EXPECT_EQ(Gui().CurrentControl, nullptr);
  EXPECT_EQ(GetEventControl(), -1);
  // Reading goes on with the second entry. The third belonged to the freed control and is passed
  // over, so both remaining events come from control 2.
  ASSERT_EQ(NextGuiEvent(), 1);
  EXPECT_EQ(GetEventControl(), 2);
  ASSERT_EQ(NextGuiEvent(), 1);
  EXPECT_EQ(GetEventControl(), 2);
  EXPECT_EQ(NextGuiEvent(), 0);
  // The events of the freed control are gone from the count as well, leaving 2 of the 4.
  EXPECT_EQ(RewindGuiEvents(), 2);
}

TEST_F(DesignTest, ActivationAndTheToolTip) {
  LoadFeatures();
  // The tool tip is one control kept in the GUI state itself, outside the numbered ones, so its
  // variables are read through the record.
  const Control& tip = Gui().ToolTipControl;
  EXPECT_EQ(tip.Type, &Gui().ToolTipType);
  EXPECT_EQ(tip.Hidden, 1);
  EXPECT_EQ(tip.Design, &Gui().ToolTipType.Designs.at(u"Tip"));
  EXPECT_EQ(GetRecordVariable(tip, u"Text"), u"");
  EXPECT_EQ(GetRecordVariable(tip, u"X"), u"0");

  ActivateControl(-1);  // no edit focus: nothing happens
  int32_t button = CreateControl(3, u"Button", u"0, 0");
  // Clearing the design first shows that activation applies a reaction, which sets Normal again.
  ControlByNumber(3)->Design = nullptr;
  ActivateControl(3);
  EXPECT_EQ(Gui().CurrentControl, ControlByNumber(button));
  EXPECT_EQ(ControlByNumber(3)->Design, DesignOf(u"Button", u"Normal"));
  // Puts the edit focus on the button by hand. Releasing it with -1 must clear the focus and apply
  // a reaction as well.
  Gui().EditControl = ControlByNumber(3);
  ControlByNumber(3)->Design = nullptr;
  ActivateControl(-1);
  EXPECT_EQ(Gui().EditControl, nullptr);
  EXPECT_EQ(ControlByNumber(3)->Design, DesignOf(u"Button", u"Normal"));

  // A Visible reaction that starts an edit runs, and the focus is released all the same.
  Control* field = ControlByNumber(CreateControl(4, u"Field", u"'abc'"));
  ASSERT_NE(field, nullptr);
  Gui().CurrentControl = field;
  // Showing the field applies its Visible reaction, which starts the edit and makes the field the
  // edit control.
  ShowControl(4, 1);
  ASSERT_EQ(Gui().EditControl, field);
  ActivateControl(-1);
  // Releasing applies Visible again, which sets the edit control, so the focus has to end up
  // cleared after the reaction has run.
  EXPECT_EQ(Gui().EditControl, nullptr);
}

TEST_F(DesignTest, ASecondToolTipStartsFromAFreshControl) {
  // The first tool tip's control runs an effect of the first type when the second replaces it.
  ASSERT_EQ(LoadDesign(Fixture("two_tooltips.xml")), 1);
  const Control& tip = Gui().ToolTipControl;
  EXPECT_EQ(tip.Type, &Gui().ToolTipType);
  EXPECT_EQ(tip.Design, nullptr);
  // The effect belonged to the first tool tip's type, which the second replaced, so a pointer to
  // it must not survive.
  EXPECT_EQ(tip.Effect, nullptr);
  EXPECT_EQ(tip.Hidden, 1);
  // Glow is a variable of the first type. The fresh control does not know it, so reading gives an
  // empty text.
  EXPECT_EQ(GetRecordVariable(tip, u"Glow"), u"");
}

TEST_F(DesignTest, ASecondContentReplacesTheFirstAndEveryItemTypeIsFreed) {
  ASSERT_EQ(LoadDesign(Fixture("two_contents.xml")), 1);
  ASSERT_EQ(Gui().ItemTypes.size(), 2u);
  const ControlType& list = Type(u"List");
  // ItemTypes owns both item types, and the list points to the last one. The first stays owned
  // until the design is freed.
  EXPECT_EQ(list.ItemType, Gui().ItemTypes[1].get());
  Control* c = ControlByNumber(CreateControl(-1, u"List", u"10"));
  ASSERT_NE(c, nullptr);
  // The content's x is a term evaluated in the control's frame, where the argument 10 gives 12.
  EXPECT_EQ(Int(list.ContentX, c), 12);
  // The numbers are copied out now because the types are destroyed by FreeDesign. Looking them up
  // afterwards shows that both scopes are gone without touching freed memory.
  const int32_t first = Gui().ItemTypes[0]->Scope->number;
  const int32_t second = list.ItemType->Scope->number;
  FreeDesign();
  EXPECT_EQ(script::ScriptFromNumber(first), nullptr);
  EXPECT_EQ(script::ScriptFromNumber(second), nullptr);
}

}  // namespace

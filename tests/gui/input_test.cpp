// Mouse buttons, the input step's dispatch over a fixture tree, text editing and the GUI-state
// built-ins, with scripted platform input and a test clock (no window).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/builtins_gui.h"
#include "gui/controls.h"
#include "gui/engine.h"
#include "gui/input.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/utf.h"
#include "platform/window.h"
#include "script/registry.h"
#include "script/script.h"

namespace {

using namespace gui;

// Fixture tree, absolute positions:
//   10 Window (0, 0, 200 x 100) holding 11 Button (20, 20, 40 x 20)
//   20 Window (150, 0, 100 x 100), created later: in front of 10 where they overlap
//   30 Window (0, 200, 100 x 100), disabled, holding 31 Button (10, 210)
//   40 List at (300, 0) with three 20-high rows
//   60 Window (30, 380, 200 x 60) holding 50 Input (30, 400, 120 x 20)
struct StepRow {
  int32_t x, y;
  bool down;
  const char* events;  // of the frame's one input step
};

// Runs scripted input against the tree above, with a clock that moves only when a test or Frame
// sets it. Pointer, button, key and character input is noted at the platform layer, sampled once
// per frame, turned into button flags and then into queued GUI events. State carries over from one
// frame to the next within a test, so the order of the steps matters.
class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Starts from an empty registry, so the exact counts checked in the catalogue test do not
    // depend on what was registered earlier in the process.
    script::ClearFunctionRegistry();
    RegisterAllBuiltins();
    InitSpriteRegistry();
    InitTextObjectRegistry();
    platform::UseRecordingSoundOutput(true);
  }
  static void TearDownTestSuite() {
    FreeDesign();
    platform::UseRecordingSoundOutput(false);
    // The test clock is shared by the whole process, so the real one is put back for whatever runs
    // next.
    platform::UseRealClock();
  }

  void SetUp() override {
    platform::UseRecordingScreen(320, 200);
    platform::ResetInput();
    // Drops button flags and click times of the previous test; a leftover release could otherwise
    // turn the first click into a double click.
    GetInputState() = InputState();
    now = 100000;
    platform::SetTestClock(now);
    ASSERT_EQ(LoadDesign(std::string(QUILL_TEST_DATA) + "/gui/input.xml"), 1);
    ASSERT_NE(CreateControl(10, u"Window", u"0, 0, 200, 100"), 0);
    ASSERT_EQ(PushParent(10, 0), 1);
    // The button gives no size and gets the 40 x 20 of its design.
    ASSERT_NE(CreateControl(11, u"Button", u"20, 20"), 0);
    PopParent();
    ASSERT_NE(CreateControl(20, u"Window", u"150, 0, 100, 100"), 0);
    ASSERT_NE(CreateControl(30, u"Window", u"0, 200, 100, 100"), 0);
    ASSERT_EQ(PushParent(30, 0), 1);
    ASSERT_NE(CreateControl(31, u"Button", u"10, 10"), 0);
    PopParent();
    // Disabled after its child was created; the child's own flag stays clear, which the test on
    // disabled windows relies on.
    EnableControl(30, 0);
    ASSERT_NE(CreateControl(40, u"List", u"300, 0"), 0);
    for (int i = 0; i < 3; ++i) AddItem(40, -1, u"'row'");
    ASSERT_NE(CreateControl(60, u"Window", u"30, 380, 200, 60"), 0);
    ASSERT_EQ(PushParent(60, 0), 1);
    // (0, 20) counts from window 60's origin (30, 380), which gives the absolute (30, 400).
    ASSERT_NE(CreateControl(50, u"Input", u"0, 20"), 0);
    PopParent();
    Frame(-50, -50, false);  // pointer outside every area, button up
  }

  // One frame: the platform sample, the button flags, then passes input steps. Returns the
  // events of each pass as "control name" joined by ", ".
  std::vector<std::string> Frame(int32_t x, int32_t y, bool down, int passes = 1) {
    // Time moves on 16 ms before the sample. A test that needs a frame at an exact time therefore
    // sets now to that time minus 16 first.
    now += 16;
    platform::SetTestClock(now);
    platform::NoteMouseMoved(x, y);
    // The platform is told about changes only, so a button held over several frames is one press,
    // not a new one per frame.
    if (down != buttonDown) platform::NoteMouseButton(1, down);
    buttonDown = down;
    platform::SampleInput();
    // Flags are worked out once per frame from the sample just taken. The passes below share them,
    // so a press is seen by every pass.
    UpdateMouseButtons();
    std::vector<std::string> result;
    for (int pass = 0; pass < passes; ++pass) {
      int32_t queued = ProcessGuiInput(-1, 0);
      std::string events;
      int32_t read = 0;
      // NextGuiEvent moves to the next queued event, and the two getters then read that one. The
      // queue is emptied here, so the count can be held against what the input step returned.
      while (NextGuiEvent()) {
        if (!events.empty()) events += ", ";
        events += std::to_string(GetEventControl()) + " " + platform::Utf16ToUtf8(GetEventName());
        ++read;
      }
      EXPECT_EQ(queued, read);
      result.push_back(events);
    }
    return result;
  }
  std::string Step(int32_t x, int32_t y, bool down) { return Frame(x, y, down).front(); }
  // Rows build on each other: pressed and entered areas carry over, so a row moved or removed
  // changes what the later ones should expect. A mismatch does not stop the run.
  void Steps(std::initializer_list<StepRow> rows) {
    int n = 0;
    for (const StepRow& row : rows) {
      EXPECT_EQ(Step(row.x, row.y, row.down), row.events)
          << "step " << n << " at " << row.x << "," << row.y << (row.down ? " down" : " up");
      ++n;
    }
  }

  // Runs an integer term in the control's scope as that control's terms run (null: with no
  // current control).
  static int32_t Run(int32_t control, const std::u16string& source) {
    Control* c = ControlByNumber(control);
    EXPECT_NE(c, nullptr);
    // The current control stays set after the call. A test that needs none must clear it and call
    // RunAs directly.
    Gui().CurrentControl = c;
    return RunAs(c, source);
  }
  static int32_t RunAs(Control* c, const std::u16string& source) {
    // The term is compiled in the scope of the control's type and evaluated on the control's own
    // frame, so a name such as Text means that control's variable.
    script::Script* term =
        script::CreateScript(-1, source, script::kShareParentValues | script::kShareParentNames |
                                             script::kResultInteger, c->Type->Scope);
    EXPECT_NE(term, nullptr) << platform::Utf16ToUtf8(script::GetScriptError());
    // -999 matches none of the expected values, so a term that does not compile also fails the
    // caller's comparison.
    int32_t value = term != nullptr ? script::EvaluateScriptInt(term, c->Frame) : -999;
    script::FreeScript(term);
    return value;
  }

  static std::string Text(int32_t control) {
    return platform::Utf16ToUtf8(GetControlVariable(control, u"Text"));
  }

  // Test clock in milliseconds.
  uint64_t now = 0;
  // Button state last passed to the platform, used to find changes.
  bool buttonDown = false;
};

// ---- Mouse buttons ---------------------------------------------------------------------------

TEST_F(InputTest, ButtonFlagsFollowPressHoldRepeatReleaseAndDoubleClicks) {
  if (!platform::StartWindowSystem()) GTEST_SKIP() << "needs the desktop's double-click time";
  const int32_t dct = platform::DoubleClickTimeMs();
  // The clicks below are a few milliseconds apart and must fit in the double-click time. Above 10,
  // a fifth of it is also at least 2, so the frame 1 ms after a repeat cannot repeat again.
  ASSERT_GT(dct, 10);
  auto flags = [&](uint64_t at, bool down) {
    // Makes up for the 16 ms that Frame adds, so the frame falls exactly at the given time.
    now = at - 16;
    Frame(5, 5, down);
    return GetMouseButtonFlags(1);
  };
  const uint64_t t = now + 1000;
  EXPECT_EQ(flags(t, true), kButtonDown | kButtonPressed);
  // Button numbers start at 1 and the state array at 0.
  EXPECT_EQ(GetInputState().Buttons[0].PressX, 5);
  EXPECT_EQ(flags(t + 1, true), kButtonDown);
  EXPECT_EQ(flags(t + dct + 1, true), kButtonDown | kButtonHeld | kButtonRepeat);
  EXPECT_EQ(flags(t + dct + 2, true), kButtonDown | kButtonHeld) << "repeats a fifth apart";
  // The last repeat was at dct + 1, so this is dct / 5 + 2 later. With a double-click time of 400,
  // the repeats fall at 401 and 483, more than 80 apart.
  EXPECT_EQ(flags(t + dct + 2 + dct / 5 + 1, true), kButtonDown | kButtonHeld | kButtonRepeat);
  const uint64_t r = t + 3 * dct;
  EXPECT_EQ(flags(r, false), kButtonReleased) << "the first release is no double click";
  EXPECT_EQ(flags(r + 1, false), 0);
  EXPECT_EQ(flags(r + 2, true), kButtonDown | kButtonPressed);
  // The second release comes 3 ms after the first and counts as a double click; the third, 2 ms
  // later, adds the multi-click flag.
  EXPECT_EQ(flags(r + 3, false), kButtonReleased | kButtonDoubleClick);
  flags(r + 4, true);
  EXPECT_EQ(flags(r + 5, false), kButtonReleased | kButtonDoubleClick | kButtonMultiClick);
  flags(r + 6, true);
  // This release is dct + 1 after the one before it, so it counts as a plain release again.
  EXPECT_EQ(flags(r + 6 + dct, false), kButtonReleased) << "too late: the series ends";
  // Numbers outside the known buttons give no flags.
  EXPECT_EQ(GetMouseButtonFlags(0), 0);
  EXPECT_EQ(GetMouseButtonFlags(4), 0);
}

// ---- Dispatch --------------------------------------------------------------------------------

TEST_F(InputTest, PressMoveAndReleaseOverAButtonInsideAWindow) {
  // The button ends at x = 60, so (80, 30) is outside it but inside window 10. While a press that
  // began on the button is held, the window gets nothing there; its events start with the release.
  // In the last rows the press began elsewhere, so the button gets an Enter and an Up but neither
  // a Down nor a Click.
  Steps({
               {30, 30, false, "11 MouseEnter"},  // the window behind is blocked
               {30, 30, true, "11 MouseDown"},
               {30, 30, false, "11 MouseUp, 11 MouseClick"},
               // Leaving and coming back while held: Up on leaving, Down on returning.
               {30, 30, true, "11 MouseDown"},
               {80, 30, true, "11 MouseUp"},
               {30, 30, true, "11 MouseDown"},
               {30, 30, false, "11 MouseUp, 11 MouseClick"},
               // Released outside: Leave at the release, no Click; the window takes the Up.
               {30, 30, true, "11 MouseDown"},
               {80, 30, true, "11 MouseUp"},
               {80, 30, false, "11 MouseLeave, 10 MouseUp"},
               {80, 30, true, "10 MouseDown"},
               {80, 30, false, "10 MouseUp, 10 MouseClick"},
               {5, 150, false, "10 MouseLeave"},
               // A press outside every area leaves no pressed area behind.
               {5, 150, true, ""},
               {30, 30, true, "11 MouseEnter"},
               {30, 30, false, "11 MouseUp"},
           });
  EXPECT_EQ(Gui().PressedArea, nullptr);
}

// x = 175 lies in both windows, as 10 ends at 200 and 20 begins at 150, and the later one takes
// the events. x = 100 lies in 10 alone.
TEST_F(InputTest, TheFrontWindowTakesTheClickAndTheOneBehindStillSeesTheLeave) {
  Steps({
               {175, 50, false, "20 MouseEnter"},
               {175, 50, true, "20 MouseDown"},
               {175, 50, false, "20 MouseUp, 20 MouseClick"},
               {100, 50, false, "20 MouseLeave"},  // 10 already counts the pointer as inside
               {5, 150, false, "10 MouseLeave"},
           });
}

TEST_F(InputTest, ADisabledWindowAndItsEnabledChildGetNoEvents) {
  // The child's own flag is clear, so the silence below comes from its disabled parent.
  ASSERT_EQ(ControlByNumber(31)->Disabled, 0);
  Steps({{20, 215, false, ""}, {20, 215, true, ""}, {20, 215, false, ""},
                  {5, 150, false, ""}});
  // The same point now gives events, which shows that the coordinates did hit the button.
  EnableControl(30, 1);
  Steps({{20, 215, false, "31 MouseEnter"}, {20, 215, true, "31 MouseDown"}});
}

TEST_F(InputTest, EveryPassOfAFrameSeesThePressButOnlyTheFirstReleaseClicks) {
  // Takes the MouseEnter first, so the passes below report the press and release alone.
  Step(30, 30, false);
  EXPECT_EQ(Frame(30, 30, true, 3),
            (std::vector<std::string>{"11 MouseDown", "11 MouseDown", "11 MouseDown"}));
  EXPECT_EQ(Frame(30, 30, false, 3),
            (std::vector<std::string>{"11 MouseUp, 11 MouseClick", "11 MouseUp", "11 MouseUp"}));
  EXPECT_EQ(Frame(30, 30, false, 2), (std::vector<std::string>{"", ""})) << "events are dropped";
}

TEST_F(InputTest, ItemsReportTheirListAndAreHitByTheirOwnRow) {
  // y = 25 with rows 20 high is row 1. The event carries the list's number, so the area states of
  // the items tell which row was hit.
  EXPECT_EQ(Step(310, 25, true), "40 MouseDown");
  EXPECT_EQ(ItemOf(40, 0)->AreaStates[0], 0);
  EXPECT_EQ(ItemOf(40, 1)->AreaStates[0], 1);
  EXPECT_EQ(Step(310, 25, false), "40 MouseClick");
}

TEST_F(InputTest, AToolTipFollowsThePointerInsideAnAreaAndHidesOnLeaving) {
  SetControlToolTip(11, u"Tip text");
  Control& tip = Gui().ToolTipControl;
  ASSERT_EQ(tip.Hidden, 1);
  Step(25, 22, false);
  // The tip takes the pointer's absolute position, here (25, 22), when it appears and again on
  // each move inside the area.
  EXPECT_EQ(tip.Hidden, 0);
  EXPECT_EQ(GetRecordVariable(tip, u"X"), u"25");
  EXPECT_EQ(GetRecordVariable(tip, u"Y"), u"22");
  EXPECT_EQ(GetRecordVariable(tip, u"Text"), u"Tip text");
  Step(27, 23, false);
  EXPECT_EQ(GetRecordVariable(tip, u"X"), u"27");
  Step(80, 30, false);
  EXPECT_EQ(tip.Hidden, 1);
}

TEST_F(InputTest, EffectsAdvanceWithTheClockAndEndAfterTheirLastStep) {
  ASSERT_NE(CreateControl(70, u"Fader", u""), 0);
  Control* fader = ControlByNumber(70);
  const uint64_t start = fader->EffectStartMs;
  for (uint64_t at : {start, start + 100, start + 250, start + 600, start + 700}) {
    // Subtracts the 16 ms of Frame, so the steps fall exactly on the listed times.
    now = at - 16;
    Step(-50, -50, false);
  }
  // Values grow by one per 50 ms: 100 ms gives 2 and 250 ms gives 5. At 600 ms the value is held
  // at 10 instead of 12 and the effect ends, so the frame at 700 adds nothing.
  EXPECT_EQ(GetControlVariable(70, u"Seen"), u"0,2,5,10,");
  EXPECT_EQ(fader->Effect, nullptr);
  EnableControl(70, 1);  // an effect without function steps
  // The call starts another effect, which a single input step finishes.
  ASSERT_NE(fader->Effect, nullptr);
  Step(-50, -50, false);
  EXPECT_EQ(fader->Effect, nullptr);
  EXPECT_EQ(GetControlVariable(70, u"Seen"), u"0,2,5,10,b");
}

// ---- Text editing ----------------------------------------------------------------------------

TEST_F(InputTest, TypingAndEditKeysChangeTheFocusedText) {
  Step(35, 405, true);  // the field's Focus effect: StartEdit and SetCursor
  Step(35, 405, false);
  ASSERT_EQ(Gui().EditControl, ControlByNumber(50));
  struct Row {
    char16_t typed;
    int32_t key;
    const char16_t* text;
    int32_t cursor;
  };
  // Each row starts from the text and cursor the row before left. Left takes "ab" to cursor 1, so
  // x goes in between and gives "axb" with cursor 2. At either end of the text, the keys that
  // would go past it change nothing.
  const Row rows[] = {
      {u'a', 0, u"a", 1},
      {u'b', 0, u"ab", 2},
      {0, platform::kSdlKeyLeft, u"ab", 1},
      {u'x', 0, u"axb", 2},
      {0, platform::kSdlKeyEnd, u"axb", 3},
      {0, platform::kSdlKeyBackspace, u"ax", 2},
      {0, platform::kSdlKeyRight, u"ax", 2},
      {0, platform::kSdlKeyHome, u"ax", 0},
      {0, platform::kSdlKeyBackspace, u"ax", 0},
      {0, platform::kSdlKeyLeft, u"ax", 0},
      {0, platform::kSdlKeyDelete, u"x", 0},
      {0, platform::kSdlKeyEnd, u"x", 1},
      {0, platform::kSdlKeyDelete, u"x", 1},
      {u'\u20AC', 0, u"x", 1},  // above 255: ignored
      {u'\x1F', 0, u"x", 1},    // below 32: ignored
      {u'\u00E9', 0, u"x\u00E9", 2},
  };
  for (const Row& row : rows) {
    // A 0 means no character or no key in this row. Edit keys take effect on their release.
    if (row.typed != 0) platform::NoteCharacterTyped(row.typed);
    if (row.key != 0) platform::NoteKeyReleased(row.key);
    // The pointer stays away from the field with the button up, so no press moves the cursor; the
    // focus does not depend on the pointer.
    Step(-50, -50, false);
    EXPECT_EQ(GetControlVariable(50, u"Text"), row.text)
        << "after " << int(row.typed) << "/" << row.key;
    EXPECT_EQ(Gui().EditCursor, row.cursor) << "after " << int(row.typed) << "/" << row.key;
  }
}

TEST_F(InputTest, TheCursorIsClampedToTheTextWhereverItIsUsed) {
  SetControlVariable(50, u"Text", u"hello");
  Run(50, u"StartEdit('Text')");
  Run(50, u"SetCursor(99)");
  EXPECT_EQ(Gui().EditCursor, 99) << "SetCursor itself is unchecked";
  // The cursor 99 is brought back to 5, the end of "hello", before the character goes in, hence 6
  // afterwards.
  platform::NoteCharacterTyped(u'!');
  Step(-50, -50, false);
  EXPECT_EQ(Text(50), "hello!");
  EXPECT_EQ(Gui().EditCursor, 6);
  SetControlVariable(50, u"Text", u"q");  // the program shortens the text
  // The cursor is still 6 while the text has one character. It is clamped to 1, where Delete finds
  // nothing to remove but Backspace then takes the q.
  platform::NoteKeyReleased(platform::kSdlKeyDelete);
  Step(-50, -50, false);
  EXPECT_EQ(Text(50), "q");
  platform::NoteKeyReleased(platform::kSdlKeyBackspace);
  Step(-50, -50, false);
  EXPECT_EQ(Text(50), "");
  EXPECT_EQ(Gui().EditCursor, 0);
  // A negative cursor counts as 0, so typing inserts at the start.
  Run(50, u"SetCursor(-3)");
  platform::NoteCharacterTyped(u'k');
  Step(-50, -50, false);
  EXPECT_EQ(Text(50), "k");
}

TEST_F(InputTest, APressPutsTheCursorAtTheNearestCharacter) {
  SetControlVariable(50, u"Text", u"abc");  // prefixes 0, 10, 20, 31 wide; text at x = 2
  struct Row {
    int32_t x;
    int32_t cursor;
  };
  // MouseX() is relative to the window's content origin (30, 380); the text starts 2 further.
  for (const Row& row : {Row{32 + 24, 2}, Row{32 + 15, 1}, Row{32 + 5, 0}, Row{32 + 26, 3},
                         Row{32 + 90, 3}, Row{30, 0}}) {
    Step(row.x, 405, true);
    // The release lets the next row count as a new press.
    Step(row.x, 405, false);
    EXPECT_EQ(Gui().EditCursor, row.cursor) << "press at " << row.x << " (a tie keeps the smaller)";
  }
}

TEST_F(InputTest, HidingOrFreeingTheFocusedFieldReleasesTheFocus) {
  Run(50, u"StartEdit('Text')");
  ASSERT_EQ(Gui().EditControl, ControlByNumber(50));
  HideControl(50, 1);
  EXPECT_EQ(Gui().EditControl, nullptr);
  HideControl(50, 0);
  // Showing the field again does not bring the focus back, so this character goes nowhere.
  platform::NoteCharacterTyped(u'z');
  Step(-50, -50, false);
  EXPECT_EQ(Text(50), "") << "no focus after showing it again";

  Run(50, u"StartEdit('Text')");
  HideControl(10, 1);  // another window: the focus stays
  EXPECT_EQ(Gui().EditControl, ControlByNumber(50));
  HideControl(60, 1);  // the window holding the field
  EXPECT_EQ(Gui().EditControl, nullptr);
  HideControl(60, 0);

  Run(50, u"StartEdit('Text')");
  // Freeing the window frees the field inside it, so the engine's pointer to the field must be
  // cleared, or the next typed character would reach a freed control.
  FreeControl(60);
  EXPECT_EQ(Gui().EditControl, nullptr);
  platform::NoteCharacterTyped(u'z');
  Step(-50, -50, false);  // nothing to edit, nothing breaks
}

// ---- GUI-state built-ins ---------------------------------------------------------------------

TEST_F(InputTest, TheRegistryHoldsTheWholeCatalogueWithTheGuiRowsInOrder) {
  // These totals cover every registered built-in, not just the GUI rows, so adding or removing one
  // anywhere means updating them.
  EXPECT_EQ(script::RegisteredNameCount(), 60);
  EXPECT_EQ(script::RegisteredOverloadCount(), 171);
  std::string listed;
  for (const script::BuiltinRow& row : GuiStateBuiltins()) {
    listed += platform::Utf16ToUtf8(row.name) + ":" + row.signature + " ";
    const auto* overloads = script::FindFunction(row.name);
    ASSERT_NE(overloads, nullptr);
    // A row must also have a procedure behind it; a name alone would not be callable.
    EXPECT_FALSE(overloads->front().procedure.IsNone());
  }
  // The order is part of the check, with overloads of one name side by side.
  EXPECT_EQ(listed,
            "TextWidth:fis TextWidth:fisf TextHeight:fis TextHeight:fisf GetCursor:i "
            "SetCursor:ii SetCursor:iisi IsEdit:i StartEdit:is StopEdit:i MouseX:i MouseY:i "
            "OutputWidth:i OutputHeight:i MouseWheel:i CountItems:i ParentX:i ParentY:i ");
}

TEST_F(InputTest, TextSizesCursorPlacementAndScreenSize) {
  struct Row {
    const char16_t* setup;   // run first (a sequence's own value is always 0)
    const char16_t* value;
    int32_t expected;
  };
  // Widths come from prefixes 0, 10, 20 and 31, and a scale of 2.0 doubles them. Unknown typeface
  // numbers measure 0 and put the cursor at 0. The screen row packs two numbers into one: 320 *
  // 1000 + 200.
  const Row rows[] = {
      {u"0", u"Integer(TextWidth(1, 'abc'))", 31},
      {u"0", u"Integer(TextWidth(1, 'abc', 2.0))", 62},
      {u"0", u"Integer(TextHeight(1, 'ab'))", 16},
      {u"0", u"Integer(TextHeight(1, 'ab', 2.0))", 32},
      {u"0", u"Integer(TextWidth(7, 'abc') + TextWidth(0, 'a') + TextWidth(-1, 'a'))", 0},
      {u"0", u"Integer(TextHeight(0, 'a') + TextHeight(0, 'a', 2.0))", 0},
      {u"SetCursor(1, 'abc', 24)", u"GetCursor()", 2},
      {u"SetCursor(1, 'abc', 15)", u"GetCursor()", 1},
      {u"SetCursor(1, 'abc', 26)", u"GetCursor()", 3},
      {u"SetCursor(1, '', 26)", u"GetCursor()", 0},
      {u"SetCursor(7, 'abc', 26)", u"GetCursor()", 0},
      {u"SetCursor(0, 'abc', 26)", u"GetCursor()", 0},
      {u"SetCursor(99)", u"GetCursor()", 99},
      {u"0", u"OutputWidth() * 1000 + OutputHeight()", 320200},
      {u"0", u"MouseWheel()", 0},
      {u"0", u"CountItems()", 0},
  };
  // The program's own numbered text object 0 exists; ID 0 has no typeface all the same.
  ASSERT_NE(CopyTextObject(TypefaceById(1)->TextObjectCopy, 0), 0);
  for (const Row& row : rows) {
    EXPECT_EQ(Run(50, row.setup), 0);
    EXPECT_EQ(Run(50, row.value), row.expected) << platform::Utf16ToUtf8(row.value);
  }
  FreeTextObject(0);
  // The count belongs to the current control: 3 for the list, 0 for the field above.
  EXPECT_EQ(Run(40, u"CountItems()"), 3);
  EXPECT_EQ(Gui().EditControl, nullptr) << "placing the cursor starts no edit";
}

TEST_F(InputTest, StartEditTakesOnlyATextVariableOfTheCurrentControl) {
  SetControlVariable(50, u"Text", u"hello");
  Run(50, u"StartEdit('Count')");
  Run(50, u"StartEdit('Nope')");
  EXPECT_EQ(Run(50, u"IsEdit()"), 0);
  EXPECT_EQ(Gui().EditControl, nullptr);
  Run(50, u"StartEdit('Text')");
  EXPECT_EQ(Run(50, u"IsEdit()"), 1);
  // Starting an edit puts the cursor at the end of the text, 5 for "hello".
  EXPECT_EQ(Run(50, u"GetCursor()"), 5);
  EXPECT_EQ(Run(11, u"IsEdit()"), 0);
  // Control 11 does not hold the focus, so its StopEdit, like its failed StartEdit calls, must
  // leave the field's edit running.
  Run(11, u"StopEdit()");
  Run(11, u"StartEdit('Nope')");
  Run(11, u"StartEdit('X')");  // an integer
  EXPECT_EQ(Gui().EditControl, ControlByNumber(50)) << "the other control changed nothing";
  Run(50, u"StopEdit()");
  EXPECT_EQ(Run(50, u"IsEdit()"), 0);
  EXPECT_EQ(Run(50, u"GetCursor()"), 5) << "the cursor keeps its place";

  Gui().CurrentControl = nullptr;
  Control* field = ControlByNumber(50);
  // RunAs leaves the current control null, where Run would set it again. The term still compiles
  // in the field's scope, but the built-ins find no control to act on and give 0.
  EXPECT_EQ(RunAs(field, u"StartEdit('Text')"), 0);
  EXPECT_EQ(RunAs(field, u"CountItems() + IsEdit() + StopEdit()"), 0);
  EXPECT_EQ(Gui().EditControl, nullptr) << "no current control: no focus";
}

}  // namespace

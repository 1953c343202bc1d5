// The design file loader. Two passes over the document element's children: every Resources
// element first, then every ControlType and ToolTip in document order. A fatal error goes to
// ShowFatalReport; when that returns (a test's report sink), every step unwinds at once.
#include "gui/design.h"

#include <cstdio>
#include <cstdlib>

#include "gui/controls.h"
#include "gui/design_resources.h"
#include "gui/engine.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/report_window.h"
#include "platform/sound.h"
#include "platform/utf.h"
#include "platform/xml.h"
#include "script/script.h"

namespace gui {
namespace {

using platform::Utf8ToUtf16;
using platform::XmlNode;

// CreateScript flags of the loader's scripts.
constexpr int32_t kTypeScope = script::kRunOnce;                                  // 0x100000
// An item type's scope differs from a control type's by kLinkParentNames alone, which is what ties
// it to the scope of its owner.
constexpr int32_t kItemScope = script::kRunOnce | script::kLinkParentNames;       // 0x100400
// For declarations only: the script runs once and is freed, while the names it declares stay
// behind in the shared scope. That is why ParseControlType ignores the result.
constexpr int32_t kInScopeOnce = script::kFreeAfterCompile | script::kRunOnce |
                                 script::kShareParentValues | script::kShareParentNames;  // 0x501100
// Terms carry no run-once flag; they are kept and work on the names and values of the type's
// scope, so that scope has to outlive them.
constexpr int32_t kTerm = script::kShareParentValues | script::kShareParentNames;  // 0x1100
constexpr int32_t kIntTerm = kTerm | script::kResultInteger;
constexpr int32_t kFloatTerm = kTerm | script::kResultFloat;
constexpr int32_t kTextTerm = kTerm | script::kResultString;

constexpr float kPi = 3.14159274f;  // the float nearest to pi

struct CategoryRow {
  std::u16string_view Name;
  ContentCategory Category;
};
// LoadDesign copies these rows into ControlCategoryMap. A Content whose Type matches no row ends
// up with category None, without a report.
constexpr CategoryRow kCategoryTable[] = {
    {u"Controls", ContentCategory::Controls},
    {u"Items", ContentCategory::Items},
};

// An attribute written with an empty value counts as absent, which matches the fallback rule of
// GetXmlAttributeText.
bool Given(const XmlNode* element, std::string_view name) {
  return !platform::XmlAttribute(element, name).empty();
}

std::u16string PathOf(const XmlNode* element) { return Utf8ToUtf16(platform::XmlPath(element)); }

// Clearing the pointer matters because FreeDesign reaches an item type twice, through ItemTypes
// and again through its owner's ItemType. The second visit must find null terms.
void FreeTerm(Term& term) {
  script::FreeScriptIfPresent(term);
  term = nullptr;
}

// The loader's reading of one type: compiles terms in the type's scope and stops at the first
// fatal report.
struct TypeReader {
  // Not owned. Control and item types sit behind unique_ptr, so this reference stays valid when a
  // nested item type makes the ItemTypes list grow.
  ControlType& type;

  // The flag belongs to the engine, not to this reader, so a failure inside a nested item type
  // stops the reader of its owner too.
  bool Failed() const { return FatalReportShown(); }

  // Returns null without compiling once a report was shown, so callers can compile many attributes
  // in a row without checks and still produce a single report. Needs type.Scope to be set.
  Term Compile(const XmlNode* element, std::string_view attribute, std::u16string_view fallback,
               int32_t flags) {
    if (Failed()) return nullptr;
    return CompileDesignAttribute(element, attribute, fallback, flags, type.Scope);
  }
  // Null tells that the attribute was absent, where Compile would build a term from the fallback
  // text. After a failure the result is null as well.
  Term CompileIfGiven(const XmlNode* element, std::string_view attribute,
                      std::u16string_view fallback, int32_t flags) {
    return Given(element, attribute) ? Compile(element, attribute, fallback, flags) : nullptr;
  }

  // Finds only designs read so far, so a Design has to stand before the element that names it. An
  // unknown name gives null and no report.
  const Design* DesignNamed(const XmlNode* element, std::string_view attribute) const {
    auto it = type.Designs.find(GetXmlAttributeText(element, attribute, u""));
    return it != type.Designs.end() ? &it->second : nullptr;
  }
  // The same order rule as for designs: an Effect that stands further down in the type is not
  // found, and the reaction gets null.
  const Effect* EffectNamed(const XmlNode* element, std::string_view attribute) const {
    auto it = type.Effects.find(GetXmlAttributeText(element, attribute, u""));
    return it != type.Effects.end() ? &it->second : nullptr;
  }

  void ReadContent(const XmlNode* element);
  void ReadDesign(const XmlNode* element);
  void ReadDrawElement(const XmlNode* element, DrawElement& draw);
  void ReadEffect(const XmlNode* element);
  void ReadEventArea(const XmlNode* element);
  void ReadStateReaction(const XmlNode* element, Reaction& reaction);
};

// Position terms exist only for a known category, whereas the condition is compiled whenever it is
// given. X, Y and Condition use this type's scope, not that of the item type.
void TypeReader::ReadContent(const XmlNode* element) {
  // A later Content replaces an earlier one; an item type it made stays in the item-type list,
  // which FreeDesign frees.
  FreeTerm(type.ContentX);
  FreeTerm(type.ContentY);
  FreeTerm(type.ContentCondition);
  type.ItemType = nullptr;
  std::u16string name = GetXmlAttributeText(element, "Type", u"");
  type.ContentCategory = ContentCategory::None;
  auto it = Gui().ControlCategoryMap.find(name);
  if (it != Gui().ControlCategoryMap.end()) type.ContentCategory = ContentCategory(it->second);
  if (type.ContentCategory != ContentCategory::None) {
    type.ContentX = Compile(element, "X", u"0", kIntTerm);
    type.ContentY = Compile(element, "Y", u"0", kIntTerm);
  }
  // The check is needed because ParseControlType compiles its scope without going through Compile,
  // so after a failed X or Y it could show a second report.
  if (type.ContentCategory == ContentCategory::Items && !Failed()) {
    // The Content element itself serves as the item type's element: its Parameters, Variables and
    // child elements describe the items.
    type.ItemType = ParseControlType(element, &type);
  }
  type.ContentCondition = CompileIfGiven(element, "Condition", u"1", kIntTerm);
}

void TypeReader::ReadDesign(const XmlNode* element) {
  std::u16string name = GetXmlAttributeText(element, "Name", u"");
  // Unlike a repeated effect, a repeated design name is fatal; reactions may already point at the
  // first design.
  if (type.Designs.count(name) != 0) {
    ShowFatalReport(u"Design-Name '" + name + u"' wurde bereits definiert!");
    return;
  }
  Design& design = type.Designs[name];
  design.Name = name;
  // The first design becomes the default look of all four states. With designs A and then B, all
  // four get A, and a later Disable element naming B changes OnDisable alone. B itself changes
  // nothing, because no state is null by then.
  for (Reaction* state : {&type.OnVisible, &type.OnEnable, &type.OnDisable, &type.OnActive}) {
    if (state->Design == nullptr) state->Design = &design;
  }
  for (const XmlNode* child = platform::XmlFirstChildElement(element);
       child != nullptr && !Failed(); child = platform::XmlNextSiblingElement(child)) {
    // Each child element becomes a draw element whatever its tag name, and Elements keeps the
    // document order.
    design.Elements.emplace_back();
    ReadDrawElement(child, design.Elements.back());
  }
}

void TypeReader::ReadDrawElement(const XmlNode* element, DrawElement& draw) {
  // The first attribute present in this order decides the kind, and the rest are ignored: an
  // element with both Graphic and Image draws the graphic. Graphics and typefaces are resolved
  // now, while Sprite3D and Image numbers are terms.
  if (Given(element, "Graphic")) {
    draw.Kind = DrawKind::Graphic;
    draw.GraphicSource = FindGraphicResource(GetXmlAttributeText(element, "Graphic", u""));
  } else if (Given(element, "Typeface")) {
    draw.Kind = DrawKind::Typeface;
    draw.TypefaceSource = FindTypefaceResource(GetXmlAttributeText(element, "Typeface", u""));
  } else if (Given(element, "Sprite3D")) {
    draw.Kind = DrawKind::Sprite3D;
    draw.DrawSource = Compile(element, "Sprite3D", u"-1", kIntTerm);
  } else if (Given(element, "Image")) {
    draw.Kind = DrawKind::Image;
    draw.DrawSource = Compile(element, "Image", u"-1", kIntTerm);
  }
  // Condition, Begin and Iteration stay null when absent. The position and size terms below always
  // get at least their fallback.
  draw.Condition = CompileIfGiven(element, "Condition", u"1", kIntTerm);
  draw.Begin = CompileIfGiven(element, "Begin", u"0", kTerm);
  draw.Iteration = CompileIfGiven(element, "Iteration", u"0", kTerm);
  draw.X = Compile(element, "X", u"0", kIntTerm);
  draw.Y = Compile(element, "Y", u"0", kIntTerm);
  draw.Width = Compile(element, "Width", u"-1", kIntTerm);
  draw.Height = Compile(element, "Height", u"-1", kIntTerm);

  // Border and clip defaults come from the graphic only when the element draws one.
  const GraphicResource* g =
      draw.Kind == DrawKind::Graphic ? draw.GraphicSource : nullptr;
  // Gives the graphic's field as script source, since Compile takes text: a Top of 4 becomes u"4".
  // Without a graphic the text is u"0".
  auto fallback = [g](int32_t GraphicResource::*field) {
    return platform::IntToText(g != nullptr ? g->*field : 0);
  };
  // One border attribute switches on all four, and the missing ones come from the graphic. With
  // only Top="3" and a graphic whose Right is 5, Right compiles as 5. With none given, the flag
  // stays off and the four terms stay null, even if the graphic has borders of its own.
  if (Given(element, "Top") || Given(element, "Right") || Given(element, "Bottom") ||
      Given(element, "Left")) {
    draw.Flags |= kDrawBorders;
    draw.Top = Compile(element, "Top", fallback(&GraphicResource::Top), kIntTerm);
    draw.Right = Compile(element, "Right", fallback(&GraphicResource::Right), kIntTerm);
    draw.Bottom = Compile(element, "Bottom", fallback(&GraphicResource::Bottom), kIntTerm);
    draw.Left = Compile(element, "Left", fallback(&GraphicResource::Left), kIntTerm);
  }
  // Works like the borders: a single clip attribute is enough, and the others default to the
  // graphic's own rectangle.
  if (Given(element, "ClipX") || Given(element, "ClipY") || Given(element, "ClipWidth") ||
      Given(element, "ClipHeight")) {
    draw.Flags |= kDrawClip;
    draw.ClipWidth = Compile(element, "ClipWidth", fallback(&GraphicResource::Width), kIntTerm);
    draw.ClipHeight =
        Compile(element, "ClipHeight", fallback(&GraphicResource::Height), kIntTerm);
    draw.ClipX = Compile(element, "ClipX", fallback(&GraphicResource::X), kIntTerm);
    draw.ClipY = Compile(element, "ClipY", fallback(&GraphicResource::Y), kIntTerm);
  }
  // Region attributes fill the same four clip terms but default to 0 instead of the graphic's
  // values. When an element has both, the region wins as a whole: ClipX="8" with RegionY="2"
  // leaves ClipX at 0.
  if (Given(element, "RegionX") || Given(element, "RegionY") || Given(element, "RegionWidth") ||
      Given(element, "RegionHeight")) {
    draw.Flags |= kDrawClip;
    // The clip block above may have compiled these terms already; overwriting the pointers without
    // freeing them would leak the scripts.
    for (Term* t : {&draw.ClipWidth, &draw.ClipHeight, &draw.ClipX, &draw.ClipY}) {
      script::FreeScriptIfPresent(*t);
      *t = nullptr;
    }
    draw.ClipWidth = Compile(element, "RegionWidth", u"0", kIntTerm);
    draw.ClipHeight = Compile(element, "RegionHeight", u"0", kIntTerm);
    draw.ClipX = Compile(element, "RegionX", u"0", kIntTerm);
    draw.ClipY = Compile(element, "RegionY", u"0", kIntTerm);
  }
  draw.AlignH = Compile(element, "AlignH", u"0.0", kFloatTerm);
  draw.AlignV = Compile(element, "AlignV", u"0.0", kFloatTerm);
  draw.Size = Compile(element, "Size", u"-65535.0", kFloatTerm);
  draw.Italic = Compile(element, "Italic", u"-65535.0", kFloatTerm);
  draw.Transparency = Compile(element, "Transparency", u"255", kIntTerm);
  draw.Color = Compile(element, "Color", u"16777215", kIntTerm);
  // The fallback is script source like any attribute value, so an empty text has to be written as
  // a quoted literal.
  draw.Text = Compile(element, "Text", u"''", kTextTerm);
  draw.LetterSpace = Compile(element, "LetterSpace", u"0.0", kFloatTerm);
  draw.WordWrapWidth = Compile(element, "WordWrapWidth", u"0.0", kFloatTerm);
}

void TypeReader::ReadEffect(const XmlNode* element) {
  std::u16string name = GetXmlAttributeText(element, "Name", u"");
  Effect& effect = type.Effects[name];
  effect.Name = name;
  // A second effect of the same name replaces the first in place, so references stay valid.
  for (EffectFunctionStep& step : effect.Functions) script::FreeScriptIfPresent(step.Term);
  for (EffectChangeStep& step : effect.Changes) script::FreeScriptIfPresent(step.Term);
  for (EffectSoundStep& step : effect.Sounds) script::FreeScriptIfPresent(step.VolumeTerm);
  // The steps hold plain pointers, so their terms had to be freed before the lists are emptied.
  effect.Functions.clear();
  effect.Changes.clear();
  effect.Sounds.clear();
  for (const XmlNode* child = platform::XmlFirstChildElement(element);
       child != nullptr && !Failed(); child = platform::XmlNextSiblingElement(child)) {
    // Each kind goes to a list of its own, so the order between a Function and a Sound is not
    // kept. Other tag names are skipped without a report.
    std::string_view kind = platform::XmlName(child);
    if (kind == "Function") {
      EffectFunctionStep& step = effect.Functions.emplace_back();
      step.Term = Compile(child, "Term", u"0", kTerm);
      // Length is a plain number fixed at load time, not a term.
      step.LengthMs = GetXmlAttributeInt(child, "Length", 0);
    } else if (kind == "Change") {
      effect.Changes.emplace_back().Term = Compile(child, "Term", u"0", kTerm);
    } else if (kind == "Sound") {
      const SoundResource* sound = FindSoundResource(GetXmlAttributeText(child, "Sound", u""));
      EffectSoundStep& step = effect.Sounds.emplace_back();
      step.SoundNumber = sound->SoundNumber;
      // Without a Volume attribute the sound resource's own volume is compiled as a constant, for
      // example u"80" for 80.
      step.VolumeTerm = Compile(child, "Volume", platform::IntToText(sound->Volume), kIntTerm);
    }
  }
}

void TypeReader::ReadEventArea(const XmlNode* element) {
  // Taken before the new entry is added, so it equals that entry's position; the bindings carry it
  // as AreaIndex.
  int32_t index = int32_t(type.EventAreas.size());
  EventArea& area = type.EventAreas.emplace_back();
  area.InUse = 1;
  // With no attributes, and $ marking hexadecimal, the area starts at -32768 and is 65535 wide and
  // high, so it reaches 32767 on both axes.
  area.X = Compile(element, "X", u"-$8000", kIntTerm);
  area.Y = Compile(element, "Y", u"-$8000", kIntTerm);
  area.Width = Compile(element, "Width", u"$FFFF", kIntTerm);
  area.Height = Compile(element, "Height", u"$FFFF", kIntTerm);
  for (const XmlNode* child = platform::XmlFirstChildElement(element);
       child != nullptr && !Failed(); child = platform::XmlNextSiblingElement(child)) {
    std::u16string event = GetXmlAttributeText(child, "Type", u"");
    auto mask = Gui().EventMaskMap.find(event);
    // An unknown event type is fatal, while unknown child elements of a type are merely skipped.
    if (mask == Gui().EventMaskMap.end()) {
      ShowFatalReport(u"Unbekannter Ereignistyp: '" + event + u"' in " + PathOf(child));
      return;
    }
    EventBinding& binding = area.Bindings.emplace_back();
    binding.EventMask = mask->second;
    binding.Reaction.Name = GetXmlAttributeText(child, "Name", u"");
    binding.AreaIndex = index;
    binding.Condition = CompileIfGiven(child, "Condition", u"1", kIntTerm);
    binding.Reaction.Design = DesignNamed(child, "Design");
    binding.Reaction.Effect = EffectNamed(child, "Effect");
  }
}

// Overwrites both fields, so a state element without a matching Design also drops the default that
// ReadDesign had set.
void TypeReader::ReadStateReaction(const XmlNode* element, Reaction& reaction) {
  reaction.Design = DesignNamed(element, "Design");
  reaction.Effect = EffectNamed(element, "Effect");
}

// The record ParseControlType fills: a new item type, the tool-tip type, or the map's entry
// under the element's Name (emptied when the name was used before).
ControlType& ChooseRecord(const XmlNode* element, ControlType* owner) {
  GuiEngine& gui = Gui();
  // Appending puts an item type behind its owner, the order that FreeDesign's backward walk
  // depends on.
  if (owner != nullptr) return *gui.ItemTypes.emplace_back(std::make_unique<ControlType>());
  ControlType* type = nullptr;
  if (platform::XmlName(element) == "ToolTip") {
    type = &gui.ToolTipType;
  } else {
    std::unique_ptr<ControlType>& entry =
        gui.ControlTypes[GetXmlAttributeText(element, "Name", u"")];
    // A name used before keeps its record and therefore its address; only the contents are
    // replaced.
    if (entry == nullptr) entry = std::make_unique<ControlType>();
    type = entry.get();
  }
  // The terms must be freed before the assignment wipes their pointers. The assignment then resets
  // what FreeControlType leaves alone, such as ItemType and the variable slots.
  FreeControlType(*type);
  *type = ControlType{};
  return *type;
}

// The hook runs first and may itself end the program. _Exit skips exit handlers and static
// destructors and need not flush streams, hence the explicit fflush.
[[noreturn]] void EndProgram(int status) {
  if (Gui().End != nullptr) Gui().End(status);
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

// Returns 1 when the whole design was read and 0 after a fatal report. The 0 is seen only with a
// report sink set, since otherwise ShowFatalReport does not return.
int32_t LoadDesign(const std::string& path) {
  GuiEngine& gui = Gui();
  // A flag left over from an earlier failed load would make every Compile return null.
  gui.FatalShown = false;
  platform::XmlParseResult parsed = platform::ParseXmlFile(path);

  // Everything of the previous design goes first, even when the new file fails below.
  FreeDesign();

  // Missing sound output is only recorded and does not stop the load.
  gui.SoundAvailable = platform::StartSoundOutput() ? 1 : 0;
  // Defined before any type is read, so that design terms can use Pi.
  script::DefineFloatVariable(nullptr, u"Pi", kPi, nullptr);
  gui.EventMaskMap.clear();
  for (const EventMaskRow& row : kEventMaskTable) gui.EventMaskMap.emplace(row.Name, row.Mask);
  gui.ControlCategoryMap.clear();
  for (const CategoryRow& row : kCategoryTable) {
    gui.ControlCategoryMap.emplace(row.Name, int32_t(row.Category));
  }

  std::u16string file = Utf8ToUtf16(platform::FileNamePart(path));
  if (parsed.status == platform::XmlStatus::CannotRead) {
    ShowFatalReport(u"Designdatei '" + file + u"' konnte nicht geladen werden!");
    return 0;
  }
  if (parsed.status != platform::XmlStatus::Ok) {
    ShowFatalReport(u"Designdatei '" + file + u"' enthält einen XML-Syntax-Fehler:\n" +
                    u"  Position " + platform::IntToText(parsed.line) + u", " +
                    platform::IntToText(parsed.column) + u" : " +
                    Utf8ToUtf16(parsed.message) + u"\n");
    return 0;
  }

  // The nodes belong to parsed.document, so parsed has to live until both passes are done.
  const XmlNode* root = platform::XmlDocumentElement(parsed.document.get());
  std::string folder = platform::FolderPart(path);
  // Draw elements and sound steps look up their resources while they are parsed, so all resources
  // must be loaded first, wherever they stand in the file.
  for (const XmlNode* child = platform::XmlFirstChildElement(root); child != nullptr;
       child = platform::XmlNextSiblingElement(child)) {
    if (platform::XmlName(child) == "Resources") LoadDesignResources(child, folder);
    if (FatalReportShown()) return 0;
  }
  for (const XmlNode* child = platform::XmlFirstChildElement(root); child != nullptr;
       child = platform::XmlNextSiblingElement(child)) {
    std::string_view name = platform::XmlName(child);
    if (name == "ControlType") {
      ParseControlType(child, nullptr);
    } else if (name == "ToolTip") {
      // A later ToolTip replaces the type the control was made from, with its designs and
      // effects.
      ResetToolTipControl();
      if (ParseControlType(child, nullptr) != nullptr) {
        // The text supplies values for the type's parameters in the order its Parameters attribute
        // declares them: two numbers and a text.
        InitControl(gui.ToolTipControl, gui.ToolTipType, u"0, 0, ''");
        // The fresh control starts out hidden.
        HideControlRecord(gui.ToolTipControl, 1);
      }
    }
    if (FatalReportShown()) return 0;
  }
  return 1;
}

void FreeDesign() {
  GuiEngine& gui = Gui();
  // Controls point at types, designs and effects, so they must be gone before any type is freed.
  // Resources go last because draw elements point at them.
  ResetControls();
  // Item types first, innermost first (each is listed after its owner): an item type whose
  // owner read a second Content is no longer its owner's ItemType.
  for (auto it = gui.ItemTypes.rbegin(); it != gui.ItemTypes.rend(); ++it) FreeControlType(**it);
  for (auto& [name, type] : gui.ControlTypes) FreeControlType(*type);
  FreeControlType(gui.ToolTipType);
  gui.ToolTipType = ControlType{};
  gui.ControlTypes.clear();
  // Emptied only now, because freeing an owner above still followed its ItemType pointer into
  // these records.
  gui.ItemTypes.clear();
  FreeDesignResources();
}

// Calls itself through ReadContent when a Content holds items, with this type as the owner. On
// failure it returns null, but the record stays with the engine until FreeDesign or a new type of
// the same name clears it.
ControlType* ParseControlType(const XmlNode* element, ControlType* owner) {
  ControlType& type = ChooseRecord(element, owner);
  TypeReader reader{type};

  // The scope: parameters first (their order is the parameter text's order), then the implicit
  // variables, then the further Variables, all sharing the scope's names and values.
  if (owner == nullptr) {
    type.Scope = CompileDesignAttribute(element, "Parameters", u"0", kTypeScope, nullptr);
  } else {
    type.Scope = CompileDesignAttribute(element, "Parameters", u"0", kItemScope, owner->Scope);
  }
  if (type.Scope == nullptr) return nullptr;  // reported; the type is never used
  // The number of names linked in from the owner's scope.
  if (owner != nullptr) type.OwnerVariableCount = type.Scope->linkCount;
  // A control type gets Disable and Time, an item type Time and Item; an item type declares no
  // Disable of its own.
  script::CreateScript(-1, owner == nullptr ? u"Disable.i, Time.f" : u"Time.f, Item.i",
                       kInScopeOnce, type.Scope);
  std::u16string variables = GetXmlAttributeText(element, "Variables", u"");
  if (!variables.empty()) script::CreateScript(-1, variables, kInScopeOnce, type.Scope);
  // The slots are looked up once, after the last declaration, and kept with the type.
  type.TimeSlot = script::FindVariableSlot(type.Scope, u"Time");
  if (owner != nullptr) type.ItemSlot = script::FindVariableSlot(type.Scope, u"Item");

  // Document order matters here: reactions find only the designs and effects read before them.
  // Unknown tags are passed over silently.
  for (const XmlNode* child = platform::XmlFirstChildElement(element);
       child != nullptr && !reader.Failed(); child = platform::XmlNextSiblingElement(child)) {
    std::string_view name = platform::XmlName(child);
    if (name == "Content") {
      reader.ReadContent(child);
    } else if (name == "Evaluate") {
      // A repeated Evaluate replaces the earlier one, whose term would otherwise leak. Condition
      // below follows the same rule.
      FreeTerm(type.EvaluateTerm);
      type.EvaluateTerm = reader.Compile(child, "Term", u"0", kTerm);
    } else if (name == "Condition") {
      FreeTerm(type.ConditionTerm);
      type.ConditionTerm = reader.Compile(child, "Term", u"0", kTerm);
    } else if (name == "Design") {
      reader.ReadDesign(child);
    } else if (name == "Effect") {
      reader.ReadEffect(child);
    } else if (name == "EventArea") {
      reader.ReadEventArea(child);
    } else if (name == "Visible") {
      reader.ReadStateReaction(child, type.OnVisible);
    } else if (name == "Disable") {
      reader.ReadStateReaction(child, type.OnDisable);
    } else if (name == "Enable") {
      reader.ReadStateReaction(child, type.OnEnable);
    } else if (name == "Active") {
      reader.ReadStateReaction(child, type.OnActive);
    }
  }
  return reader.Failed() ? nullptr : &type;
}

// Null means the text did not compile and a fatal report was shown, naming the element's path
// followed by a dot and the attribute, such as ".Width". It does not look for earlier failures;
// TypeReader::Compile does.
script::Script* CompileDesignAttribute(const XmlNode* element, std::string_view attribute,
                                       std::u16string_view fallback, int32_t flags,
                                       script::Script* scope) {
  std::u16string text = GetXmlAttributeText(element, attribute, fallback);
  script::Script* compiled = script::CreateScript(-1, text, flags, scope);
  if (compiled == nullptr) {
    std::u16string report = u"!Scriptfehler!\nPfad: " + PathOf(element) + u"." +
                            Utf8ToUtf16(attribute) + u"\nFehler: " + script::GetScriptError();
    ShowFatalReport(report);
  }
  return compiled;
}

// An empty attribute yields the fallback, so Width="" in a draw element is compiled as -1.
std::u16string GetXmlAttributeText(const XmlNode* element, std::string_view name,
                                   std::u16string_view fallback) {
  std::string_view value = platform::XmlAttribute(element, name);
  return value.empty() ? std::u16string(fallback) : Utf8ToUtf16(value);
}

// The fallback covers only a missing or empty attribute; any other text goes to TextToInt as it
// stands.
int32_t GetXmlAttributeInt(const XmlNode* element, std::string_view name, int32_t fallback) {
  std::string_view value = platform::XmlAttribute(element, name);
  return value.empty() ? fallback : platform::TextToInt(value);
}

float GetXmlAttributeFloat(const XmlNode* element, std::string_view name, float fallback) {
  std::string_view value = platform::XmlAttribute(element, name);
  return value.empty() ? fallback : platform::TextToFloat(value);
}

// Frees the scripts and empties the record without destroying it, so the same record can be filled
// again. May run twice on one type.
void FreeControlType(ControlType& type) {
  // Terms share the scope's names and values, so they go before the scope.
  FreeTerm(type.EvaluateTerm);
  FreeTerm(type.ConditionTerm);
  FreeTerm(type.ContentX);
  FreeTerm(type.ContentY);
  FreeTerm(type.ContentCondition);
  for (auto& [name, design] : type.Designs) {
    for (DrawElement& d : design.Elements) {
      // Has to name each term of a DrawElement; a term field added there but not here would leak.
      for (Term* t : {&d.DrawSource, &d.Begin, &d.Condition, &d.Iteration, &d.X, &d.Y, &d.Width,
                      &d.Height, &d.ClipX, &d.ClipY, &d.ClipWidth, &d.ClipHeight, &d.Top,
                      &d.Right, &d.Bottom, &d.Left, &d.AlignH, &d.AlignV, &d.Italic, &d.Size,
                      &d.Color, &d.Transparency, &d.Text, &d.LetterSpace, &d.WordWrapWidth}) {
        FreeTerm(*t);
      }
    }
  }
  for (auto& [name, effect] : type.Effects) {
    for (EffectFunctionStep& step : effect.Functions) FreeTerm(step.Term);
    for (EffectChangeStep& step : effect.Changes) FreeTerm(step.Term);
    for (EffectSoundStep& step : effect.Sounds) FreeTerm(step.VolumeTerm);
  }
  for (EventArea& area : type.EventAreas) {
    for (Term* t : {&area.X, &area.Y, &area.Width, &area.Height}) FreeTerm(*t);
    for (EventBinding& binding : area.Bindings) FreeTerm(binding.Condition);
  }
  // The item type goes before this type's scope, because its own scope links to names there. Its
  // record stays in ItemTypes.
  if (type.ItemType != nullptr) FreeControlType(*type.ItemType);
  FreeTerm(type.Scope);
  type.Designs.clear();
  type.Effects.clear();
  type.EventAreas.assign(1, EventArea{});
  // The reactions point into the designs and effects just cleared, so they are reset along with
  // them.
  type.OnVisible = type.OnDisable = type.OnEnable = type.OnActive = Reaction{};
}

// A type whose Parameters failed to compile stays in the map without a scope; it is treated as
// unknown.
ControlType* FindControlType(std::u16string_view name) {
  auto& map = Gui().ControlTypes;
  auto it = map.find(name);
  return it != map.end() && it->second->Scope != nullptr ? it->second.get() : nullptr;
}

// With a sink the flag is set before the call, so the sink already sees the failure, and control
// returns to callers that must check FatalReportShown and unwind. Without one the report window is
// shown and the program ends with status 1.
void ShowFatalReport(std::u16string_view text) {
  GuiEngine& gui = Gui();
  if (gui.Sink != nullptr) {
    gui.FatalShown = true;
    gui.Sink(text);
    return;
  }
  platform::ShowReportWindow(text);
  EndProgram(1);  // a fatal error is not a success
}

// A null sink brings back the report window and the program end.
void SetReportSink(ReportSink sink) { Gui().Sink = sink; }
// Stays set until the next LoadDesign clears it.
bool FatalReportShown() { return Gui().FatalShown; }
void SetProgramEnd(ProgramEnd end) { Gui().End = end; }

}  // namespace gui

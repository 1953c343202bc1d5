// The design file loader: control types with their designs (draw elements), effects, event areas
// with their bindings and the four state reactions, read from one XML design file. Every value
// that varies at run time is a script term compiled once here in its type's scope; nothing is
// looked up by name after loading. Every design error is fatal and goes to the report window.
//
// Terms are script objects owned by their type (null when an optional term is absent). Records
// are read-only after loading and live until the next LoadDesign.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform { struct XmlNode; }
namespace script { struct Script; }

namespace gui {

struct GraphicResource;
struct TypefaceResource;
struct Design;
struct Effect;

using Term = script::Script*;  // a compiled term of a type's scope; null = absent

// ---- Records ---------------------------------------------------------------------------------

// What a state change or a firing event binding applies.
struct Reaction {
  const gui::Design* Design = nullptr;  // becomes the control's look; null = unchanged
  const gui::Effect* Effect = nullptr;  // started on the control; null = none
  std::u16string Name;             // event queued for the application; empty = none
};

enum class DrawKind : int32_t { Graphic = 0, Typeface = 1, Sprite3D = 2, Image = 3 };

constexpr int32_t kDrawClip = 1;     // DrawElement::Flags: a Clip or Region group was given
constexpr int32_t kDrawBorders = 4;  // DrawElement::Flags: Top/Right/Bottom/Left were given

struct DrawElement {
  DrawKind Kind = DrawKind::Graphic;
  const GraphicResource* GraphicSource = nullptr;    // kind Graphic; null = no source given
  const TypefaceResource* TypefaceSource = nullptr;  // kind Typeface
  Term DrawSource = nullptr;     // kinds Sprite3D and Image: integer term (sprite / image)
  Term Begin = nullptr;          // loop: run once before the first drawing (only when given)
  Term Condition = nullptr;      // integer: drawn while not 0 (only when given)
  Term Iteration = nullptr;      // run after each drawing (only when given)
  int32_t Flags = 0;             // kDrawClip | kDrawBorders
  Term X = nullptr, Y = nullptr, Width = nullptr, Height = nullptr;               // integer
  Term ClipX = nullptr, ClipY = nullptr, ClipWidth = nullptr, ClipHeight = nullptr;  // with clip
  Term Top = nullptr, Right = nullptr, Bottom = nullptr, Left = nullptr;          // with borders
  Term AlignH = nullptr, AlignV = nullptr;     // float
  Term Italic = nullptr, Size = nullptr;       // float; -65535.0 keeps the typeface's value
  Term Color = nullptr, Transparency = nullptr;  // integer
  Term Text = nullptr;                         // string
  Term LetterSpace = nullptr, WordWrapWidth = nullptr;  // float
};

// A named, ordered list of draw elements; the order is the drawing order.
struct Design {
  std::u16string Name;
  std::vector<DrawElement> Elements;
};

struct EffectFunctionStep {
  int32_t LengthMs = 0;  // the step runs with Time rising from 0 to 1 over this many ms
  gui::Term Term = nullptr;  // no result type
};
struct EffectChangeStep {
  gui::Term Term = nullptr;  // run once when the effect starts
};
struct EffectSoundStep {
  int32_t SoundNumber = 0;   // copied from the named sound resource; 0 = plays nothing
  Term VolumeTerm = nullptr; // integer 0..100
};

struct Effect {
  std::u16string Name;
  std::vector<EffectFunctionStep> Functions;
  std::vector<EffectChangeStep> Changes;
  std::vector<EffectSoundStep> Sounds;
};

// One binding of an event area. A pointer to it doubles as a pointer to its reaction, which is
// what a queued GUI event keeps.
struct EventBinding {
  gui::Reaction Reaction;        // first, so the binding is its reaction
  int32_t EventMask = 0;         // one bit of the event mask table
  int32_t AreaIndex = 0;         // index of its area in ControlType::EventAreas
  Term Condition = nullptr;      // integer; fires only when not 0 (only when given)
};

struct EventArea {
  int32_t InUse = 0;
  Term X = nullptr, Y = nullptr, Width = nullptr, Height = nullptr;  // integer, relative to the
                                                                     // control
  std::vector<EventBinding> Bindings;
};

enum class ContentCategory : int32_t { None = 0, Controls = 1, Items = 2 };

struct ControlType {
  script::Script* Scope = nullptr;  // the type's variable names and their default values
  Term EvaluateTerm = nullptr;      // no result type
  Term ConditionTerm = nullptr;     // no result type
  int32_t TimeSlot = 0;             // slot of "Time" in the scope
  int32_t ItemSlot = 0;             // slot of "Item" (item types; 0 otherwise)
  int32_t OwnerVariableCount = 0;   // item types: variables of the owner's scope when read
  gui::ContentCategory ContentCategory = gui::ContentCategory::None;
  ControlType* ItemType = nullptr;  // category Items: the nested item type (in the item list)
  Term ContentX = nullptr, ContentY = nullptr;  // integer offset of children or items
  Term ContentCondition = nullptr;  // integer; children shown only when exactly 1
  std::map<std::u16string, Design, std::less<>> Designs;
  std::map<std::u16string, Effect, std::less<>> Effects;
  std::vector<EventArea> EventAreas;
  Reaction OnVisible, OnDisable, OnEnable, OnActive;
};

// The GUI event names and their mask bits, in the order of their bits.
struct EventMaskRow {
  std::u16string_view Name;
  int32_t Mask;
};
inline constexpr EventMaskRow kEventMaskTable[] = {
    {u"MouseMove", 1},     {u"MouseWheel", 2},   {u"MouseEnter", 4},   {u"MouseLeave", 8},
    {u"MouseDown", 16},    {u"MouseUp", 32},     {u"MousePushed", 64}, {u"MousePulled", 128},
    {u"MouseClick", 256},  {u"MouseDoubleClick", 512},
};
constexpr int32_t kMouseEnter = 4, kMouseLeave = 8, kMouseDown = 16, kMouseUp = 32,
                  kMouseClick = 256;

// ---- Loading ---------------------------------------------------------------------------------

// Loads a design file, replacing the previous design, its resources and every control. Returns
// 1; on a fatal error the report ends the program (with a report sink installed it returns 0
// instead, leaving whatever was loaded up to the error).
int32_t LoadDesign(const std::string& path);

// Frees every control, control type and design resource (the first step of LoadDesign).
void FreeDesign();

// Builds one control type from a ControlType, ToolTip or item Content element; owner is the
// owning type for an item type. Null after a fatal error (report sink only).
ControlType* ParseControlType(const platform::XmlNode* element, ControlType* owner);

// Compiles the attribute's value (or the default text when it is empty or absent) with
// CreateScript(-1, text, flags, scope); a failure is the fatal script-error report naming the
// element path and the attribute. Null on failure (report sink only); with flags that free the
// script after compiling, the script module's marker that only reports success.
script::Script* CompileDesignAttribute(const platform::XmlNode* element,
                                       std::string_view attribute, std::u16string_view fallback,
                                       int32_t flags, script::Script* scope);

// Attribute readers: an empty or absent attribute gives the default. Integers are decimal,
// "$" hexadecimal or "%" binary with leading blanks and a sign allowed.
std::u16string GetXmlAttributeText(const platform::XmlNode* element, std::string_view name,
                                   std::u16string_view fallback);
int32_t GetXmlAttributeInt(const platform::XmlNode* element, std::string_view name,
                           int32_t fallback);
float GetXmlAttributeFloat(const platform::XmlNode* element, std::string_view name,
                           float fallback);

// Frees every term of the type and of its item type, empties its design and effect maps and
// leaves a single empty event area. The record itself stays.
void FreeControlType(ControlType& type);

// The type registered under a name, or null.
ControlType* FindControlType(std::u16string_view name);

// ---- Fatal reports ---------------------------------------------------------------------------

// Shows the text in the report window and ends the program with status 1 when the window is
// closed. With a report sink installed the sink gets the text instead, the engine notes the
// failure (FatalReportShown) and the call returns, so the loader unwinds.
void ShowFatalReport(std::u16string_view text);

using ReportSink = void (*)(std::u16string_view text);
void SetReportSink(ReportSink sink);        // null restores the report window
bool FatalReportShown();                    // a report went to the sink since the last load

// How the program ends after the report window closed; the shell puts its end sequence here.
// The default flushes the standard streams and ends the process at once with the status.
using ProgramEnd = void (*)(int status);
void SetProgramEnd(ProgramEnd end);

}  // namespace gui

// The GUI-state built-ins and the registration of the whole catalogue.
#include "gui/builtins_gui.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "gui/controls.h"
#include "gui/design_resources.h"
#include "gui/engine.h"
#include "gui/text_object.h"
#include "platform/screen.h"
#include "script/builtins_internal.h"
#include "script/script.h"

namespace gui {
namespace {

using script::Arg;
using script::CodeRecord;

// The text object of typeface ID id; 0 when the table has none there. 0 is never measured:
// it would name the shell's numbered text object 0.
TextObjectId TypefaceObject(int32_t id) {
  const TypefaceResource* typeface = TypefaceById(id);
  return typeface != nullptr ? typeface->TextObjectCopy : 0;
}

float Width(int32_t id, const std::u16string& text, float size) {
  float width = 0.0f, height = 0.0f;
  const TextObjectId object = TypefaceObject(id);
  if (object != 0) MeasureText(object, text, width, height, size);
  return width;
}

float Height(int32_t id, const std::u16string& text, float size) {
  float width = 0.0f, height = 0.0f;
  const TextObjectId object = TypefaceObject(id);
  if (object != 0) MeasureText(object, text, width, height, size);
  return height;
}

// ---- Text sizes (arguments from the last to the first) ---------------------------------------

float TextWidth_fis(const CodeRecord& call) {
  std::u16string text = Arg<'s'>(call, 1);
  return Width(Arg<'i'>(call, 0), text, kTextDefault);
}
float TextWidth_fisf(const CodeRecord& call) {
  float size = Arg<'f'>(call, 2);
  std::u16string text = Arg<'s'>(call, 1);
  return Width(Arg<'i'>(call, 0), text, size);
}
float TextHeight_fis(const CodeRecord& call) {
  std::u16string text = Arg<'s'>(call, 1);
  return Height(Arg<'i'>(call, 0), text, kTextDefault);
}
float TextHeight_fisf(const CodeRecord& call) {
  float size = Arg<'f'>(call, 2);
  std::u16string text = Arg<'s'>(call, 1);
  return Height(Arg<'i'>(call, 0), text, size);
}

// ---- Edit focus and cursor -------------------------------------------------------------------

int32_t GetCursor_i(const CodeRecord&) { return Gui().EditCursor; }

// Unchecked: the input step clamps the cursor to the text wherever it uses it.
int32_t SetCursor_ii(const CodeRecord& call) {
  Gui().EditCursor = Arg<'i'>(call, 0);
  return 0;
}

// The cursor goes to the position whose prefix width is nearest to x; ties keep the smaller.
int32_t SetCursor_iisi(const CodeRecord& call) {
  const int32_t id = Arg<'i'>(call, 0);
  const std::u16string text = Arg<'s'>(call, 1);
  const float x = float(Arg<'i'>(call, 2));
  const TextObjectId object = TypefaceObject(id);
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i <= text.size(); ++i) {
    const float width =
        object != 0 ? MeasureTextWidth(object, std::u16string_view(text).substr(0, i)) : 0.0f;
    const float distance = std::abs(x - width);
    if (distance < best) {
      best = distance;
      Gui().EditCursor = int32_t(i);
    }
  }
  return 0;
}

int32_t IsEdit_i(const CodeRecord&) {
  const GuiEngine& gui = Gui();
  return gui.CurrentControl != nullptr && gui.CurrentControl == gui.EditControl ? 1 : 0;
}

// Only a text variable of the current control's own scope can take the focus; any other name
// leaves the focus as it was.
int32_t StartEdit_is(const CodeRecord& call) {
  const std::u16string name = Arg<'s'>(call, 0);
  GuiEngine& gui = Gui();
  Control* c = gui.CurrentControl;
  if (c == nullptr || c->Type == nullptr || c->Type->Scope == nullptr || c->Frame == nullptr ||
      c->Type->Scope->localNames == nullptr) {
    return 0;
  }
  const script::VariableEntry* entry = c->Type->Scope->localNames->Find(name);
  if (entry == nullptr || entry->type != script::ValueType::String ||
      entry->slot >= c->Frame->Size()) {
    return 0;
  }
  gui.EditControl = c;
  gui.EditSlot = entry->slot;
  gui.EditCursor = int32_t(script::GetVariableString(c->Type->Scope, name, c->Frame).size());
  return 0;
}

int32_t StopEdit_i(const CodeRecord&) {
  GuiEngine& gui = Gui();
  if (gui.CurrentControl != nullptr && gui.CurrentControl == gui.EditControl) {
    gui.EditControl = nullptr;
  }
  return 0;
}

// ---- Pointer, screen, items, origin ----------------------------------------------------------

int32_t MouseX_i(const CodeRecord&) { return Gui().RelativeX; }
int32_t MouseY_i(const CodeRecord&) { return Gui().RelativeY; }
int32_t OutputWidth_i(const CodeRecord&) { return platform::ScreenWidth(); }
int32_t OutputHeight_i(const CodeRecord&) { return platform::ScreenHeight(); }
int32_t MouseWheel_i(const CodeRecord&) { return Gui().Wheel; }
int32_t CountItems_i(const CodeRecord&) {
  const Control* c = Gui().CurrentControl;
  return c != nullptr && c->ItemList != nullptr ? int32_t(c->ItemList->Members.size()) : 0;
}
int32_t ParentX_i(const CodeRecord&) { return Gui().ParentX; }
int32_t ParentY_i(const CodeRecord&) { return Gui().ParentY; }

constexpr script::BuiltinRow kGuiStateRows[] = {
    {u"TextWidth", "fis", TextWidth_fis},
    {u"TextWidth", "fisf", TextWidth_fisf},
    {u"TextHeight", "fis", TextHeight_fis},
    {u"TextHeight", "fisf", TextHeight_fisf},
    {u"GetCursor", "i", GetCursor_i},
    {u"SetCursor", "ii", SetCursor_ii},
    {u"SetCursor", "iisi", SetCursor_iisi},
    {u"IsEdit", "i", IsEdit_i},
    {u"StartEdit", "is", StartEdit_is},
    {u"StopEdit", "i", StopEdit_i},
    {u"MouseX", "i", MouseX_i},
    {u"MouseY", "i", MouseY_i},
    {u"OutputWidth", "i", OutputWidth_i},
    {u"OutputHeight", "i", OutputHeight_i},
    {u"MouseWheel", "i", MouseWheel_i},
    {u"CountItems", "i", CountItems_i},
    {u"ParentX", "i", ParentX_i},
    {u"ParentY", "i", ParentY_i},
};
static_assert(std::size(kGuiStateRows) == 18);
static_assert(script::RowsAgree(kGuiStateRows));

}  // namespace

std::span<const script::BuiltinRow> GuiStateBuiltins() { return kGuiStateRows; }

void RegisterAllBuiltins() { script::RegisterBuiltins(kGuiStateRows); }

}  // namespace gui

// Mouse buttons, the input step, text editing and the mouse dispatch over the control tree.
#include "gui/input.h"

#include <algorithm>

#include "gui/controls.h"
#include "gui/engine.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "platform/window.h"
#include "script/builtins_compute.h"
#include "script/conversions.h"
#include "script/script.h"

namespace gui {
namespace {

// Our buttons 1, 2, 3 are left, right, middle; the platform numbers them left, middle, right.
constexpr int32_t kPlatformButton[3] = {1, 3, 2};

InputState g_input;

int32_t Round(float value) { return script::IntegerFromFloat(value); }

int32_t Int(Term term, Control& c) {
  return term != nullptr ? script::EvaluateScriptInt(term, c.Frame) : 0;
}

void SetIntSlot(Control& c, int32_t slot, int32_t value) {
  if (c.Frame == nullptr || slot <= 0 || slot >= c.Frame->Size()) return;
  script::ValueSlot& s = c.Frame->Slot(slot);
  if (s.type == script::ValueType::Integer) s.integer = value;
}

void SetFloatSlot(Control& c, int32_t slot, float value) {
  if (c.Frame == nullptr || slot < 0 || slot >= c.Frame->Size()) return;
  script::ValueSlot& s = c.Frame->Slot(slot);
  if (s.type == script::ValueType::Float) s.real = value;
}

// ---- Text editing ----------------------------------------------------------------------------

// The text the edit focus names, or null when the slot is no text variable of its frame.
std::u16string* FocusedText() {
  GuiEngine& gui = Gui();
  Control* c = gui.EditControl;
  if (c == nullptr || c->Frame == nullptr || gui.EditSlot < 0 ||
      gui.EditSlot >= c->Frame->Size()) {
    return nullptr;
  }
  script::ValueSlot& slot = c->Frame->Slot(gui.EditSlot);
  script::ValueSlot& target = slot.link != nullptr ? *slot.link : slot;
  return target.type == script::ValueType::String ? &target.text : nullptr;
}

// One typed character and the released edit keys, in a fixed order. The cursor is clamped to
// the text first: the program may have shortened the text, or SetCursor put it past the end.
void EditFocusedText() {
  GuiEngine& gui = Gui();
  char16_t typed = platform::LastCharacterTyped();  // read always, so none waits for a focus
  std::u16string* text = FocusedText();
  if (text == nullptr) return;
  auto length = [text] { return int32_t(text->size()); };
  int32_t& cursor = gui.EditCursor;
  cursor = std::clamp(cursor, 0, length());
  if (typed >= 32 && typed <= 255) {
    text->insert(size_t(cursor), 1, typed);
    ++cursor;
  }
  if (platform::KeyReleased(platform::kSdlKeyBackspace) && cursor > 0) {
    text->erase(size_t(cursor - 1), 1);
    --cursor;
  }
  if (platform::KeyReleased(platform::kSdlKeyDelete) && cursor < length()) {
    text->erase(size_t(cursor), 1);
  }
  if (platform::KeyReleased(platform::kSdlKeyLeft) && cursor > 0) --cursor;
  if (platform::KeyReleased(platform::kSdlKeyRight) && cursor < length()) ++cursor;
  if (platform::KeyReleased(platform::kSdlKeyHome)) cursor = 0;
  if (platform::KeyReleased(platform::kSdlKeyEnd)) cursor = length();
}

// ---- Dispatch --------------------------------------------------------------------------------

// Runs the effect's function steps with Time rising from 0 to 1 over each step's length; the
// effect ends once every step has run with Time 1 (at once when it has none).
void AdvanceEffect(Control& c, int64_t now) {
  if (c.Effect == nullptr) return;
  bool finished = true;
  int64_t elapsed = std::max<int64_t>(0, now - int64_t(c.EffectStartMs));
  for (const EffectFunctionStep& step : c.Effect->Functions) {
    float time = 1.0f;
    if (int64_t(step.LengthMs) > elapsed) {
      time = float(elapsed) / float(step.LengthMs);
      finished = false;
    }
    SetFloatSlot(c, c.Type->TimeSlot, time);
    if (step.Term != nullptr) script::ExecuteScript(step.Term, c.Frame);
  }
  if (finished) c.Effect = nullptr;
}

void ShowToolTip(const std::u16string& text) {
  GuiEngine& gui = Gui();
  Control& tip = gui.ToolTipControl;
  if (tip.Type == nullptr) return;
  SetRecordVariable(tip, u"X", platform::IntToText(gui.PointerX));
  SetRecordVariable(tip, u"Y", platform::IntToText(gui.PointerY));
  SetRecordVariable(tip, u"Text", text);
  HideControlRecord(tip, 0);
}

void HideToolTip() {
  Control& tip = Gui().ToolTipControl;
  if (tip.Type != nullptr) HideControlRecord(tip, 1);
}

// The events of one area, frame by frame (S = the area's state, 1 when the pointer was inside it
// at the last dispatch; P = the pressed area; hit = an area in front already holds the pointer):
//
//   event       | fires when
//   ------------+-------------------------------------------------------------------------------
//   MouseEnter  | hit 0, inside, S 0, P null
//   MouseLeave  | not inside, S 1, P null; or released, P this area, not inside
//   MouseDown   | hit 0, inside, and pressed, or P this area with S 0 (back into the pressed area)
//   MouseUp     | hit 0, inside, released; or not inside, P this area, S 1 (just left it)
//   MouseClick  | hit 0, inside, released, P this area
//
// So press-release fires Down, then Up and Click; press, leave, release fires Down, Up on
// leaving and Leave at the release; leaving and coming back fires Down again.
bool Fires(int32_t mask, bool inside, int32_t state, int32_t hit, const int32_t* area) {
  const GuiEngine& gui = Gui();
  const bool pressedHere = gui.PressedArea == area;
  const bool noPress = gui.PressedArea == nullptr;
  const int32_t word = gui.EventWord;
  switch (mask) {
    case kMouseEnter:
      return hit == 0 && inside && state == 0 && noPress;
    case kMouseLeave:
      return (!inside && state == 1 && noPress) ||
             (word == kEventReleased && pressedHere && !inside);
    case kMouseDown:
      return hit == 0 && inside && (word == kEventPressed || (pressedHere && state == 0));
    case kMouseUp:
      return (hit == 0 && inside && word == kEventReleased) ||
             (!inside && pressedHere && state == 1);
    case kMouseClick:
      return hit == 0 && inside && word == kEventReleased && pressedHere;
    default:
      return false;  // move, wheel, pushed, pulled and double click never fire
  }
}

// The event areas of one control, in order of definition; returns the new hit.
int32_t DispatchAreas(Control& c, int32_t originX, int32_t originY, int32_t hit) {
  GuiEngine& gui = Gui();
  const std::vector<EventArea>& areas = c.Type->EventAreas;
  for (size_t i = 0; i < areas.size() && i < c.AreaStates.size(); ++i) {
    const EventArea& area = areas[i];
    if (area.X == nullptr || area.Y == nullptr || area.Width == nullptr ||
        area.Height == nullptr) {
      continue;  // an unused entry
    }
    int32_t x = Int(area.X, c), y = Int(area.Y, c);
    int32_t width = Int(area.Width, c), height = Int(area.Height, c);
    bool inside = IsMouseInRect(originX + x, originY + y, width, height) != 0;
    int32_t* cell = &c.AreaStates[i];
    const int32_t state = *cell;
    for (const EventBinding& binding : area.Bindings) {
      if (binding.Condition != nullptr && Int(binding.Condition, c) == 0) continue;
      if (!Fires(binding.EventMask, inside, state, hit, cell)) continue;
      ApplyReaction(c, binding.Reaction);
      if (binding.EventMask == kMouseDown) gui.PressedArea = cell;
    }
    if (inside) {
      if (!c.ToolTipText.empty()) ShowToolTip(c.ToolTipText);
      hit = 1;
    }
    if (inside && state == 0) {
      *cell = 1;
    } else if (!inside && state == 1) {
      *cell = 0;
      HideToolTip();
    }
  }
  return hit;
}

}  // namespace

// ---- Once per frame --------------------------------------------------------------------------

void UpdateMouseButtons() {
  InputState& input = g_input;
  const int64_t now = int64_t(platform::NowMs());
  input.PointerX = float(platform::MouseX());
  input.PointerY = float(platform::MouseY());
  const int64_t dct = platform::DoubleClickTimeMs();
  const int32_t px = Round(input.PointerX), py = Round(input.PointerY);
  for (size_t b = 0; b < input.Buttons.size(); ++b) {
    MouseButtonState& button = input.Buttons[b];
    const bool down = platform::MouseButtonDown(kPlatformButton[b]);
    const bool wasDown = (button.Flags & kButtonDown) != 0;
    button.Flags &= kButtonDown;
    if (down && wasDown) {
      if (now - button.PressTimeMs > dct) {
        button.Flags |= kButtonHeld;
        if (now - button.RepeatTimeMs > dct / 5) {
          button.RepeatTimeMs = now;
          button.Flags |= kButtonRepeat;
        }
      }
    } else if (down) {
      button.Flags |= kButtonPressed;
      button.PressTimeMs = now;
      button.PressX = px;
      button.PressY = py;
    }
    if (down) {
      button.Flags |= kButtonDown;
    } else if (wasDown) {
      button.Flags |= kButtonReleased;
      if (now - button.ReleaseTimeMs < dct) {
        button.Flags |= kButtonDoubleClick;
        if (button.MultiClick == 1) button.Flags |= kButtonMultiClick;
        button.MultiClick = 1;
      } else {
        button.MultiClick = 0;
      }
      button.ReleaseTimeMs = now;
      button.Flags &= ~kButtonDown;
    }
    if ((button.Flags & (kButtonDown | kButtonReleased)) == 0) {
      button.PressX = px;
      button.PressY = py;
    }
  }
}

int32_t GetMouseButtonFlags(int32_t button) {
  if (button < 1 || button > 3) return 0;
  return g_input.Buttons[size_t(button - 1)].Flags;
}

InputState& GetInputState() { return g_input; }

// ---- Input step ------------------------------------------------------------------------------

int32_t ProcessGuiInput(int32_t, int32_t) {
  GuiEngine& gui = Gui();
  DropGuiEvents();
  gui.EventWord = kEventNone;
  gui.PointerX = Round(g_input.PointerX);
  gui.PointerY = Round(g_input.PointerY);
  const int32_t left = g_input.Buttons[0].Flags;
  if ((left & kButtonPressed) != 0) gui.EventWord = kEventPressed;
  if ((left & kButtonReleased) != 0) gui.EventWord = kEventReleased;
  EditFocusedText();
  DispatchMouse(nullptr, 0, 0, 0, 0);
  if (gui.EventWord == kEventReleased) gui.PressedArea = nullptr;
  return RewindGuiEvents();
}

int32_t DispatchMouse(ControlList* list, int32_t originX, int32_t originY,
                      int32_t inheritedDisabled, int32_t hit) {
  GuiEngine& gui = Gui();
  if (list == nullptr) list = gui.RootList.get();
  if (list == nullptr) return hit;
  const int64_t now = int64_t(platform::NowMs());
  // Reactions never change the tree, but walking by index keeps a changed list harmless.
  for (size_t n = list->Members.size(); n-- > 0;) {
    if (n >= list->Members.size()) continue;
    Control& c = *list->Members[n];
    if (c.Hidden != 0 || c.Type == nullptr) continue;
    const ControlType& type = *c.Type;
    AdvanceEffect(c, now);
    if (type.ItemSlot != 0) SetIntSlot(c, type.ItemSlot, int32_t(n));
    if (type.ConditionTerm != nullptr && Int(type.ConditionTerm, c) == 0) continue;
    const int32_t disabled = c.Disabled != 0 ? c.Disabled : inheritedDisabled;
    if ((c.ChildList != nullptr || c.ItemList != nullptr) &&
        (type.ContentCondition == nullptr || Int(type.ContentCondition, c) == 1)) {
      const int32_t contentX = script::WrapAdd(originX, Int(type.ContentX, c));
      const int32_t contentY = script::WrapAdd(originY, Int(type.ContentY, c));
      if (c.ChildList != nullptr) {
        hit = DispatchMouse(c.ChildList.get(), contentX, contentY, disabled, hit);
      }
      // A hit on an item blocks neither the list's own areas nor the controls behind it.
      if (c.ItemList != nullptr) {
        DispatchMouse(c.ItemList.get(), contentX, contentY, disabled, hit);
      }
    }
    if (disabled != 0) continue;
    gui.CurrentControl = &c;
    gui.RelativeX = script::WrapSub(gui.PointerX, originX);
    gui.RelativeY = script::WrapSub(gui.PointerY, originY);
    hit = DispatchAreas(c, originX, originY, hit);
  }
  return hit;
}

int32_t IsMouseInRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  const GuiEngine& gui = Gui();
  const int64_t px = gui.PointerX, py = gui.PointerY;
  return px >= x && px < int64_t(x) + width && py >= y && py < int64_t(y) + height ? 1 : 0;
}

}  // namespace gui

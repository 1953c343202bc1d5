// Controls and items: instances of control types with their own value frames, arranged in a tree
// (windows hold child controls, lists hold items, items may hold child controls). Controls are
// addressed by number (0..65535, the control-number table) or by handle (65536 and above, given
// to every control and item); a value that names nothing makes an operation do nothing and
// answer 0 or an empty text. Reactions change a control's design, start its effect and queue named
// GUI events, which the shell reads until the next input step drops them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/design.h"

namespace script { struct ValueFrame; }

namespace gui {

struct Control;

// ---- Records ---------------------------------------------------------------------------------

// An ordered list of controls (the root list, a control's children or a control's items).
struct ControlList {
  Control* Owner = nullptr;          // the control that holds the list; null for the root list
  std::vector<Control*> Members;     // in creation order; the last is the frontmost
};

struct Control {
  ControlList* OwnerList = nullptr;  // the list that holds the control
  std::unique_ptr<ControlList> ChildList;  // type content Controls only
  std::unique_ptr<ControlList> ItemList;   // type content Items only
  Control* OwnerControl = nullptr;   // items: the control whose ItemList holds it
  int32_t Number = -1;               // 0..65535 as created, else the control's handle
  int32_t Handle = 0;                // the control's handle (65536 and above); 0 = none
  const ControlType* Type = nullptr;
  script::ValueFrame* Frame = nullptr;  // the value frame the type's terms use (a clone of
                                        // the type scope's values, owned by the control)
  const gui::Design* Design = nullptr;   // current look; null = none
  const gui::Effect* Effect = nullptr;   // running effect; null = none
  std::vector<int32_t> AreaStates;   // per event area: 1 when the pointer was inside
  uint64_t EffectStartMs = 0;        // program clock at the running effect's start
  int32_t Disabled = 0;              // 1 when the control itself is disabled
  int32_t Hidden = 0;                // 1 when hidden
  int32_t Value = 0;                 // kept for the application; never read by the engine
  std::u16string ToolTipText;        // shown while the pointer is over an area; empty = none
};

// One queued GUI event.
struct GuiEvent {
  Control* Sender = nullptr;               // null once the control was freed (skipped)
  const Reaction* FiredReaction = nullptr; // its Name is the event name
};

struct GuiEventQueue {
  std::vector<GuiEvent> Events;      // in the order the reactions fired
  int32_t ReadPosition = -1;         // index of the current event; -1 = before the first
};

// ---- Creation and structure ------------------------------------------------------------------
// CreateControl: number 0..65535 (replacing a control under it) or -1; returns the handle, 0 when
// the type is unknown, the number is out of range or the number's control is an ancestor of the
// list the control would go into.
int32_t CreateControl(int32_t number, std::u16string_view typeName,
                      std::u16string_view parameters);
Control& InitControl(Control& control, const ControlType& type, std::u16string_view parameters);
int32_t AddItem(int32_t control, int32_t index, std::u16string_view parameters);  // new index;
                                                      // -1 when the control holds no items
int32_t FreeItem(int32_t control, int32_t index);
int32_t ClearItems(int32_t control);
int32_t FreeControl(int32_t control);                 // with its children and items
int32_t FreeChildControls(int32_t control);           // -1 = every root control
int32_t PushParent(int32_t control, int32_t itemIndex);  // 1 when a list was pushed
int32_t PopParent();                                  // never pops the last entry
Control* ControlByNumber(int32_t numberOrHandle);     // null when it names nothing
Control* ItemOf(int32_t control, int32_t index);      // null when there is no such item
int32_t ItemIndex(const Control& item);               // position in its list, -1 if none

// ---- State and reactions ---------------------------------------------------------------------
// Applies a reaction; returns the event it queued (valid until the next one is queued) or null.
const GuiEvent* ApplyReaction(Control& control, const Reaction& reaction);
int32_t HideControl(int32_t control, int32_t hidden);
int32_t ShowControl(int32_t control, int32_t shown);
int32_t SetControlDisabled(int32_t control, int32_t disabled, int32_t record);  // -1 = every root
int32_t EnableControl(int32_t control, int32_t enabled);
int32_t SetItemDisabled(int32_t control, int32_t index, int32_t disabled);
int32_t EnableItem(int32_t control, int32_t index);
int32_t ActivateControl(int32_t number);              // negative: release the edit focus
void HideControlRecord(Control& control, int32_t hidden);  // the same on a record (tool tip)

// ---- Variables and values --------------------------------------------------------------------
// Setting a name the control's type does not declare does nothing (result 0).
int32_t SetControlVariable(int32_t control, std::u16string_view name, std::u16string_view text);
std::u16string GetControlVariable(int32_t control, std::u16string_view name);
int32_t SetItemVariable(int32_t control, int32_t index, std::u16string_view name,
                        std::u16string_view text);
std::u16string GetItemVariable(int32_t control, int32_t index, std::u16string_view name);
int32_t SetRecordVariable(Control& control, std::u16string_view name, std::u16string_view text);
std::u16string GetRecordVariable(const Control& control, std::u16string_view name);
int32_t SetControlValue(int32_t control, int32_t value);
int32_t GetControlValue(int32_t control);
int32_t SetItemValue(int32_t control, int32_t index, int32_t value);
int32_t GetItemValue(int32_t control, int32_t index);
int32_t GetControlFlags(int32_t control);             // (disabled ? 2 : 1) + (hidden ? 8 : 4)
int32_t GetItemFlags(int32_t control, int32_t index);  // 0 when there is no such item
int32_t SetControlToolTip(int32_t control, std::u16string_view text);
int32_t CountItems(int32_t control);

// ---- GUI event queue -------------------------------------------------------------------------
void DropGuiEvents();                 // start of every input step
int32_t RewindGuiEvents();            // end of the input step: read position before the first;
                                      // returns the number of live queued events
int32_t NextGuiEvent();               // 1 while there is a further event (freed senders skipped)
int32_t GetEventControl();            // the current event's control Number; -1 when none
std::u16string GetEventName();        // the current event's name; empty when none

// ---- Whole tree ------------------------------------------------------------------------------
void ResetControls();                 // frees every control; a new empty root list on the stack
void ResetToolTipControl();           // the tool-tip control as new: no type, frame or look

}  // namespace gui

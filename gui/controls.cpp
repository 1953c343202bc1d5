// Controls, items, reactions and the GUI event queue.
#include "gui/controls.h"

#include <algorithm>

#include "gui/engine.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "script/script.h"

namespace gui {
namespace {

// Control and item parameter texts: the names and values of the type's scope.
constexpr int32_t kParameterFlags =
    script::kNoEffect | script::kShareParentValues | script::kShareParentNames;  // 0x201100

// Handles carry a nonzero upper half, numbers do not: 0x00010003 is taken as a handle, 3 as a
// number. A negative value such as -1 has its upper bits set and therefore also counts as a
// handle.
bool IsHandleValue(int32_t value) { return (uint32_t(value) & 0xFFFF0000u) != 0; }

// Compiles the parameter text in the type's scope and assigns its values from firstSlot on.
// A text that does not compile, or a value of another type, leaves the defaults (no report).
void AssignParameters(Control& control, std::u16string_view parameters, int32_t firstSlot) {
  script::Script* script =
      script::CreateScript(-1, parameters, kParameterFlags, control.Type->Scope);
  if (script == nullptr) return;
  // The values land in the control's own frame, not in the type's scope, so other controls of the
  // type keep their defaults. The script is needed for this one run only.
  script::RunScript(script, control.Frame, true, firstSlot);
  script::FreeScript(script);
}

// At most one of the two lists exists afterwards; the other functions take a null list as the sign
// that the type has no such content. AreaStates gets its size here, and since PressedArea may
// point into it, resizing it later would leave that pointer dangling.
void MakeContentLists(Control& control) {
  if (control.Type->ContentCategory == ContentCategory::Controls) {
    control.ChildList = std::make_unique<ControlList>();
    control.ChildList->Owner = &control;
  } else if (control.Type->ContentCategory == ContentCategory::Items) {
    control.ItemList = std::make_unique<ControlList>();
    control.ItemList->Owner = &control;
  }
  control.AreaStates.assign(control.Type->EventAreas.size(), 0);
}

// Whether candidate is the list's owner or one of the owner's ancestors.
bool OwnsList(const Control* candidate, const ControlList* list) {
  // Climbs from the list's owner through each owner's own list; a list without an owner ends the
  // walk.
  for (const Control* c = list != nullptr ? list->Owner : nullptr; c != nullptr;
       c = c->OwnerList != nullptr ? c->OwnerList->Owner : nullptr) {
    if (c == candidate) return true;
  }
  return false;
}

// Clears the engine's raw pointers to a control about to be destroyed. It needs the record and its
// lists still alive, because it compares their addresses.
void ForgetReferences(Control& control) {
  GuiEngine& gui = Gui();
  if (gui.CurrentControl == &control) gui.CurrentControl = nullptr;
  if (gui.EditControl == &control) gui.EditControl = nullptr;
  // PressedArea points at one element of some control's AreaStates, so a range test tells whether
  // that element belongs to this control.
  if (gui.PressedArea != nullptr && !control.AreaStates.empty() &&
      gui.PressedArea >= control.AreaStates.data() &&
      gui.PressedArea < control.AreaStates.data() + control.AreaStates.size()) {
    gui.PressedArea = nullptr;
  }
  // The shell may free controls while it reads the queue: the event stays in place (so the read
  // position keeps its meaning) and is skipped from now on.
  for (GuiEvent& event : gui.Events.Events) {
    if (event.Sender == &control) event.Sender = nullptr;
  }
  // Entries are set to null instead of being removed, so the stack keeps its depth and later
  // PopParent calls still match their pushes. CreateControl refuses to work while the top entry is
  // null.
  for (ControlList*& list : gui.ParentStack) {
    if (list == control.ChildList.get() || list == control.ItemList.get()) list = nullptr;
  }
}

void FreeRecord(Control& control);

// The loop ends because FreeRecord takes the member out of this list through its OwnerList; a
// member whose OwnerList pointed elsewhere would stay at the front forever.
void FreeMembers(ControlList* list) {
  while (list != nullptr && !list->Members.empty()) FreeRecord(*list->Members.front());
}

// Frees one control or item with everything below it; its record goes with its handle.
void FreeRecord(Control& control) {
  // Everything below goes first, while the lists that its members' OwnerList pointers refer to
  // still exist.
  FreeMembers(control.ChildList.get());
  FreeMembers(control.ItemList.get());
  script::ReleaseScriptFrame(control.Frame);
  control.Frame = nullptr;
  if (control.OwnerList != nullptr) {
    std::vector<Control*>& members = control.OwnerList->Members;
    members.erase(std::remove(members.begin(), members.end(), &control), members.end());
  }
  ForgetReferences(control);
  // Must be the last step: the table owns the record, so the reference is dead after this call.
  Gui().Controls.Free(control.Handle);
}

void SetDisabledRecord(Control& control, int32_t disabled, int32_t record);

// Passes the state on with record 0: the members run their reactions and change their look, but
// their own Disabled flags stay. That lets a member disabled by itself stay so when its parent is
// enabled again.
void PassDisabledOn(Control& control, int32_t disabled) {
  for (ControlList* list : {control.ChildList.get(), control.ItemList.get()}) {
    if (list == nullptr) continue;
    // A copy: a reaction's terms never change the tree, but the walk must not depend on it.
    std::vector<Control*> members = list->Members;
    for (Control* member : members) SetDisabledRecord(*member, disabled, 0);
  }
}

// With record nonzero the control's own flag changes; with 0 the call only passes through from a
// parent. Example: a child with Disabled 1 under an enabled parent is skipped both when the parent
// is disabled and when it is enabled again, so it keeps its disabled look throughout.
void SetDisabledRecord(Control& control, int32_t disabled, int32_t record) {
  if (disabled != 0) {
    if (control.Disabled != 0) return;
    ApplyReaction(control, control.Type->OnDisable);
  } else {
    // An explicit enable (record nonzero) gets past this test and runs OnEnable even when the flag
    // was already 0.
    if (control.Disabled != 0 && record == 0) return;
    ApplyReaction(control, control.Type->OnEnable);
  }
  if (record != 0) control.Disabled = disabled != 0 ? 1 : 0;
  PassDisabledOn(control, disabled);
}

// Does nothing unless the type's time slot lies inside the frame and holds a float, so effects
// also work for types without a usable time variable.
void SetTime(Control& control, float time) {
  if (control.Frame == nullptr || control.Type->TimeSlot >= control.Frame->Size()) return;
  script::ValueSlot& slot = control.Frame->Slot(control.Type->TimeSlot);
  if (slot.type == script::ValueType::Float) slot.real = time;
}

}  // namespace

// ---- Creation and structure ------------------------------------------------------------------

int32_t CreateControl(int32_t number, std::u16string_view typeName,
                      std::u16string_view parameters) {
  GuiEngine& gui = Gui();
  // Type, number and parent are checked before anything is freed, so a call refused here leaves
  // the old control of that number in place. A number of -1 asks for a control known by its handle
  // alone.
  const ControlType* type = FindControlType(typeName);
  if (type == nullptr || (number != -1 && !platform::IsObjectNumber(number))) return 0;
  if (gui.ParentStack.empty() || gui.ParentStack.back() == nullptr) return 0;
  ControlList* list = gui.ParentStack.back();
  if (number >= 0) {
    if (Control* old = gui.Controls.Resolve(number)) {
      // Replacing the control that (indirectly) holds the new one's list would free that list.
      if (OwnsList(old, list)) return 0;
      FreeRecord(*old);
    }
  }
  auto owned = std::make_unique<Control>();
  Control& control = *owned;
  // The table takes ownership; the reference stays usable because the record itself stays where it
  // is on the heap. With a handle of 0 there is no record to rely on, so nothing may touch it.
  int32_t handle = gui.Controls.Add(std::move(owned));
  if (handle == 0) return 0;
  control.Handle = handle;
  // Number starts as the handle, so events of an unnumbered control still report a value that
  // ControlByNumber can resolve.
  control.Number = handle;
  if (number >= 0) {
    gui.Controls.SetNumber(number, handle);
    control.Number = number;
  }
  list->Members.push_back(&control);
  control.OwnerList = list;
  InitControl(control, *type, parameters);
  return handle;
}

// The order matters: the frame is cloned with the type's defaults, the parameters overwrite them,
// and only then does the Visible reaction run, so its terms see the final values. Releasing the
// old frame first allows a record to be set up again.
Control& InitControl(Control& control, const ControlType& type, std::u16string_view parameters) {
  script::ReleaseScriptFrame(control.Frame);
  control.Type = &type;
  control.Frame = script::CloneScriptVariables(type.Scope);
  AssignParameters(control, parameters, 0);
  MakeContentLists(control);
  ApplyReaction(control, type.OnVisible);
  return control;
}

int32_t AddItem(int32_t number, int32_t index, std::u16string_view parameters) {
  GuiEngine& gui = Gui();
  Control* owner = ControlByNumber(number);
  if (owner == nullptr || owner->ItemList == nullptr || owner->Type->ItemType == nullptr ||
      owner->Type->ItemType->Scope == nullptr) {
    return -1;
  }
  const ControlType& type = *owner->Type->ItemType;
  auto owned = std::make_unique<Control>();
  Control& item = *owned;
  int32_t handle = gui.Controls.Add(std::move(owned));
  if (handle == 0) return -1;
  std::vector<Control*>& members = owner->ItemList->Members;
  // A negative index, or one at or past the end, appends. With three items, index 1 inserts before
  // the second, while -1 and 3 both give position 3. The returned position holds only until items
  // before it are added or removed.
  size_t position = members.size();
  if (index >= 0 && size_t(index) < members.size()) position = size_t(index);
  members.insert(members.begin() + std::ptrdiff_t(position), &item);

  item.OwnerList = owner->ItemList.get();
  // This link makes ApplyReaction report the item's events under the owning control.
  item.OwnerControl = owner;
  item.Handle = handle;
  item.Number = handle;
  item.Type = &type;
  item.Frame = script::CloneScriptVariables(type.Scope);
  // Link slots stand for the owner's variables, only those the owner had when the item type
  // was read; the item's own variables follow them.
  if (item.Frame != nullptr && owner->Frame != nullptr) {
    script::LinkFrameSlots(*item.Frame, *owner->Frame, type.OwnerVariableCount);
  }
  // Assignment starts behind the link slots. With an OwnerVariableCount of 5 the first parameter
  // goes to slot 5, so parameters fill the item's variables and not the owner's.
  AssignParameters(item, parameters, type.OwnerVariableCount);
  MakeContentLists(item);
  // The owner's look decides, not its Disabled flag: an owner disabled through its parent keeps
  // the flag at 0 but shows the disabled design, and a new item has to match that.
  const Design* disabledLook = owner->Type->OnDisable.Design;
  bool ownerLooksDisabled = disabledLook != nullptr && owner->Design == disabledLook;
  ApplyReaction(item, ownerLooksDisabled ? type.OnDisable : type.OnVisible);
  return int32_t(position);
}

int32_t FreeItem(int32_t control, int32_t index) {
  if (Control* item = ItemOf(control, index)) FreeRecord(*item);
  return 0;
}

int32_t ClearItems(int32_t control) {
  if (Control* c = ControlByNumber(control)) FreeMembers(c->ItemList.get());
  return 0;
}

int32_t FreeControl(int32_t control) {
  if (Control* c = ControlByNumber(control)) FreeRecord(*c);
  return 0;
}

int32_t FreeChildControls(int32_t control) {
  // Here -1 stands for the root list, so it has to be tested before the lookup, which would treat
  // it as a handle.
  if (control == -1) {
    FreeMembers(Gui().RootList.get());
  } else if (Control* c = ControlByNumber(control)) {
    FreeMembers(c->ChildList.get());
  }
  return 0;
}

// Makes the child list of a control, or of one of its items, the place where CreateControl adds.
// If the control has items but the index is invalid, its own child list is tried instead. The
// result is 1 only when something was pushed, so only then is a PopParent due.
int32_t PushParent(int32_t control, int32_t itemIndex) {
  Control* c = ControlByNumber(control);
  if (c == nullptr) return 0;
  ControlList* list = nullptr;
  if (c->ItemList != nullptr && ItemOf(control, itemIndex) != nullptr) {
    list = ItemOf(control, itemIndex)->ChildList.get();
  } else {
    list = c->ChildList.get();
  }
  if (list == nullptr) return 0;
  Gui().ParentStack.push_back(list);
  return 1;
}

int32_t PopParent() {
  std::vector<ControlList*>& stack = Gui().ParentStack;
  if (stack.size() > 1) stack.pop_back();  // the root list stays at the bottom
  return 0;
}

// Accepts either form of reference and is the common entry for the functions that take a control
// argument. Callers have to expect null for a control that does not exist.
Control* ControlByNumber(int32_t numberOrHandle) {
  const auto& table = Gui().Controls;
  return IsHandleValue(numberOrHandle) ? table.Get(numberOrHandle)
                                       : table.Resolve(numberOrHandle);
}

Control* ItemOf(int32_t control, int32_t index) {
  Control* c = ControlByNumber(control);
  // The negative test must precede the cast, which would turn -1 into a huge position.
  if (c == nullptr || c->ItemList == nullptr || index < 0 ||
      size_t(index) >= c->ItemList->Members.size()) {
    return nullptr;
  }
  return c->ItemList->Members[size_t(index)];
}

// Searches the owner's list each time, since insertions and removals shift positions. It works for
// items and controls alike and gives -1 for a record outside any list.
int32_t ItemIndex(const Control& item) {
  if (item.OwnerList == nullptr) return -1;
  const std::vector<Control*>& members = item.OwnerList->Members;
  auto it = std::find(members.begin(), members.end(), &item);
  return it != members.end() ? int32_t(it - members.begin()) : -1;
}

// ---- State and reactions ---------------------------------------------------------------------

const GuiEvent* ApplyReaction(Control& control, const Reaction& reaction) {
  // Order of a reaction: new design, finish of the old effect, start of the new one, then the
  // event. A reaction without a design or effect leaves the current one in place.
  if (reaction.Design != nullptr) control.Design = reaction.Design;
  // A running effect is finished (its steps run once more with Time = 1) but stays the
  // running effect until another one replaces it.
  if (control.Effect != nullptr) {
    for (const EffectFunctionStep& step : control.Effect->Functions) {
      // Time is set again before each step, so a term that changes it cannot affect the next step.
      SetTime(control, 1.0f);
      if (step.Term != nullptr) script::ExecuteScript(step.Term, control.Frame);
    }
  }
  if (reaction.Effect != nullptr) {
    // Change steps run once, at the start and before the sounds, so the volume terms already see
    // the changed variables.
    for (const EffectChangeStep& step : reaction.Effect->Changes) {
      if (step.Term != nullptr) script::ExecuteScript(step.Term, control.Frame);
    }
    for (const EffectSoundStep& step : reaction.Effect->Sounds) {
      if (step.SoundNumber == 0 || step.VolumeTerm == nullptr) continue;
      int32_t volume = script::EvaluateScriptInt(step.VolumeTerm, control.Frame);
      // The volume is limited to 0 to 100: a term giving 130 plays at 100, one giving -5 at 0.
      platform::PlaySound(step.SoundNumber, std::clamp(volume, 0, 100), false, true);
    }
    control.EffectStartMs = platform::NowMs();
    control.Effect = reaction.Effect;
  }
  // Only named reactions produce an event; the others change the control silently.
  if (reaction.Name.empty()) return nullptr;
  GuiEventQueue& queue = Gui().Events;
  Control* sender = control.OwnerControl != nullptr ? control.OwnerControl : &control;
  // The event keeps the reaction's address, not a copy, so the control types must outlive the
  // queued events.
  queue.Events.push_back(GuiEvent{sender, &reaction});
  // The pointer leads into the vector and is valid only until the queue grows or is cleared.
  return &queue.Events.back();
}

void HideControlRecord(Control& control, int32_t hidden) {
  control.Hidden = hidden != 0 ? 1 : 0;
  // Keys never edit a hidden field: hiding the focused control, or a control holding it, ends
  // the edit.
  if (control.Hidden != 0) {
    // Climbs from the focused control towards the root. For a field inside a panel inside a
    // window, hiding the window is noticed at the third step.
    for (const Control* c = Gui().EditControl; c != nullptr;
         c = c->OwnerList != nullptr ? c->OwnerList->Owner : nullptr) {
      if (c == &control) {
        Gui().EditControl = nullptr;
        break;
      }
    }
  }
  // Showing runs the Visible reaction even when the control was not hidden before.
  if (control.Hidden == 0 && control.Type != nullptr) {
    ApplyReaction(control, control.Type->OnVisible);
  }
}

int32_t HideControl(int32_t control, int32_t hidden) {
  if (Control* c = ControlByNumber(control)) HideControlRecord(*c, hidden);
  return 0;
}

int32_t ShowControl(int32_t control, int32_t shown) {
  return HideControl(control, shown != 0 ? 0 : 1);
}

int32_t SetControlDisabled(int32_t control, int32_t disabled, int32_t record) {
  if (control == -1) {
    if (Gui().RootList == nullptr) return 0;
    // The walk uses a copy for the same reason as in PassDisabledOn.
    std::vector<Control*> roots = Gui().RootList->Members;
    for (Control* root : roots) SetDisabledRecord(*root, disabled, record);
  } else if (Control* c = ControlByNumber(control)) {
    SetDisabledRecord(*c, disabled, record);
  }
  return 0;
}

int32_t EnableControl(int32_t control, int32_t enabled) {
  return SetControlDisabled(control, enabled != 0 ? 0 : 1, 1);
}

int32_t SetItemDisabled(int32_t control, int32_t index, int32_t disabled) {
  Control* item = ItemOf(control, index);
  if (item == nullptr) return 0;
  int32_t value = disabled != 0 ? 1 : 0;
  // Unlike an explicit enable of a control, an item's reaction runs only when its flag really
  // changes. The state is still passed on to its members on every call.
  if (value == 1 && item->Disabled == 0) ApplyReaction(*item, item->Type->OnDisable);
  if (value == 0 && item->Disabled == 1) ApplyReaction(*item, item->Type->OnEnable);
  item->Disabled = value;
  PassDisabledOn(*item, value);
  return 0;
}

int32_t EnableItem(int32_t control, int32_t index) { return SetItemDisabled(control, index, 0); }

int32_t ActivateControl(int32_t number) {
  GuiEngine& gui = Gui();
  // A negative number activates nothing; it takes the edit focus away.
  if (number < 0) {
    // The reaction first, so that a Visible effect which starts an edit cannot keep the focus.
    if (Control* focus = gui.EditControl) {
      ApplyReaction(*focus, focus->Type->OnVisible);
      gui.EditControl = nullptr;
    }
    return 0;
  }
  if (Control* c = ControlByNumber(number)) {
    // Set before the reaction because built-ins such as StartEdit and IsEdit act on the current
    // control.
    gui.CurrentControl = c;
    ApplyReaction(*c, c->Type->OnActive);
  }
  return 0;
}

// ---- Variables and values --------------------------------------------------------------------

int32_t SetRecordVariable(Control& control, std::u16string_view name, std::u16string_view text) {
  if (control.Type == nullptr || control.Frame == nullptr) return 0;
  script::Script* scope = control.Type->Scope;
  // Only declared names: an undeclared one would otherwise become a variable of no type.
  if (script::FindVariable(scope, name, script::ValueType::None, control.Frame) == nullptr) {
    return 0;
  }
  return script::SetVariableFromText(scope, name, text, control.Frame);
}

std::u16string GetRecordVariable(const Control& control, std::u16string_view name) {
  if (control.Type == nullptr || control.Frame == nullptr) return u"";
  return script::GetVariableText(control.Type->Scope, name, control.Frame);
}

int32_t SetControlVariable(int32_t control, std::u16string_view name, std::u16string_view text) {
  Control* c = ControlByNumber(control);
  return c != nullptr ? SetRecordVariable(*c, name, text) : 0;
}

// A missing control gives an empty text, which the caller cannot tell from a variable that is
// empty.
std::u16string GetControlVariable(int32_t control, std::u16string_view name) {
  Control* c = ControlByNumber(control);
  return c != nullptr ? GetRecordVariable(*c, name) : u"";
}

int32_t SetItemVariable(int32_t control, int32_t index, std::u16string_view name,
                        std::u16string_view text) {
  Control* item = ItemOf(control, index);
  return item != nullptr ? SetRecordVariable(*item, name, text) : 0;
}

std::u16string GetItemVariable(int32_t control, int32_t index, std::u16string_view name) {
  Control* item = ItemOf(control, index);
  return item != nullptr ? GetRecordVariable(*item, name) : u"";
}

int32_t SetControlValue(int32_t control, int32_t value) {
  if (Control* c = ControlByNumber(control)) c->Value = value;
  return 0;
}

int32_t GetControlValue(int32_t control) {
  Control* c = ControlByNumber(control);
  return c != nullptr ? c->Value : 0;
}

int32_t SetItemValue(int32_t control, int32_t index, int32_t value) {
  if (Control* item = ItemOf(control, index)) item->Value = value;
  return 0;
}

int32_t GetItemValue(int32_t control, int32_t index) {
  Control* item = ItemOf(control, index);
  return item != nullptr ? item->Value : 0;
}

namespace {
// One bit of each pair is set: 1 enabled or 2 disabled, plus 4 shown or 8 hidden. Disabled and
// shown gives 6, enabled and hidden 9; 0 means there is no such control. A state merely passed
// down from a parent does not appear here.
int32_t FlagsOf(const Control* c) {
  if (c == nullptr) return 0;
  return (c->Disabled != 0 ? 2 : 1) + (c->Hidden != 0 ? 8 : 4);
}
}  // namespace

int32_t GetControlFlags(int32_t control) { return FlagsOf(ControlByNumber(control)); }
int32_t GetItemFlags(int32_t control, int32_t index) { return FlagsOf(ItemOf(control, index)); }

int32_t SetControlToolTip(int32_t control, std::u16string_view text) {
  if (Control* c = ControlByNumber(control)) c->ToolTipText = text;
  return 0;
}

int32_t CountItems(int32_t control) {
  Control* c = ControlByNumber(control);
  return c != nullptr && c->ItemList != nullptr ? int32_t(c->ItemList->Members.size()) : 0;
}

// ---- GUI event queue -------------------------------------------------------------------------

void DropGuiEvents() {
  GuiEventQueue& queue = Gui().Events;
  queue.Events.clear();
  // -1 stands before the first event, so NextGuiEvent has to be called before an event can be
  // read.
  queue.ReadPosition = -1;
}

// Starts reading again without removing anything, and returns how many events still have a living
// sender.
int32_t RewindGuiEvents() {
  GuiEventQueue& queue = Gui().Events;
  queue.ReadPosition = -1;
  return int32_t(std::count_if(queue.Events.begin(), queue.Events.end(),
                               [](const GuiEvent& e) { return e.Sender != nullptr; }));
}

int32_t NextGuiEvent() {
  GuiEventQueue& queue = Gui().Events;
  int32_t size = int32_t(queue.Events.size());
  // Moves on to the next event with a living sender. With three events whose second sender was
  // freed, successive calls stop at positions 0 and 2, then reach 3 and return 0. The limit keeps
  // the position from running past the size.
  int32_t next = std::min(queue.ReadPosition + 1, size);
  while (next < size && queue.Events[size_t(next)].Sender == nullptr) ++next;
  queue.ReadPosition = next;
  return next < size ? 1 : 0;
}

namespace {
// Null before the first NextGuiEvent, past the end, and also when the sender was freed after the
// event had been reached; the two getters then return -1 and an empty name.
const GuiEvent* CurrentEvent() {
  const GuiEventQueue& queue = Gui().Events;
  if (queue.ReadPosition < 0 || size_t(queue.ReadPosition) >= queue.Events.size()) {
    return nullptr;
  }
  const GuiEvent& event = queue.Events[size_t(queue.ReadPosition)];
  return event.Sender != nullptr ? &event : nullptr;
}
}  // namespace

int32_t GetEventControl() {
  const GuiEvent* event = CurrentEvent();
  return event != nullptr ? event->Sender->Number : -1;
}

std::u16string GetEventName() {
  const GuiEvent* event = CurrentEvent();
  return event != nullptr && event->FiredReaction != nullptr ? event->FiredReaction->Name : u"";
}

// ---- Whole tree ------------------------------------------------------------------------------

void ResetToolTipControl() {
  // This control is a member of the engine, not a record in the table, so its frame has to be
  // released here before the assignment overwrites the pointer.
  Control& tip = Gui().ToolTipControl;
  script::ReleaseScriptFrame(tip.Frame);
  tip = Control{};
}

void ResetControls() {
  GuiEngine& gui = Gui();
  // The tree is freed first in the regular way. The pass over the table then releases the frames
  // of records the root list did not reach, which Clear would otherwise drop along with their only
  // pointer.
  FreeMembers(gui.RootList.get());
  gui.Controls.ForEach([](int32_t, Control& c) {
    script::ReleaseScriptFrame(c.Frame);
    c.Frame = nullptr;
  });
  gui.Controls.Clear();
  ResetToolTipControl();
  gui.RootList = std::make_unique<ControlList>();
  // The old root list has just been destroyed, so the stack must be rebuilt at once with the new
  // one at its bottom.
  gui.ParentStack.assign(1, gui.RootList.get());
  DropGuiEvents();
  // Clear bypasses ForgetReferences, so these pointers could still name records that are gone.
  gui.CurrentControl = nullptr;
  gui.EditControl = nullptr;
  gui.PressedArea = nullptr;
}

}  // namespace gui

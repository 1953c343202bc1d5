// The GUI engine's global state: one record made of the loader's tables, the design resources,
// the control tree with its number table, parent stack and event queue, and the fields that input,
// drawing and the GUI built-ins share. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls.h"
#include "gui/design.h"
#include "gui/design_resources.h"
#include "platform/handle_table.h"

namespace gui {

struct GuiEngine {
  // ---- Design (the loader) ----
  std::map<std::u16string, std::unique_ptr<ControlType>, std::less<>> ControlTypes;  // by Name
  std::vector<std::unique_ptr<ControlType>> ItemTypes;  // nested types, in reading order
  ControlType ToolTipType;           // from the ToolTip element
  Control ToolTipControl;            // outside every list and number table
  std::map<std::u16string, int32_t, std::less<>> EventMaskMap;       // event name -> mask bit
  std::map<std::u16string, int32_t, std::less<>> ControlCategoryMap;  // Content Type -> category
  int32_t SoundAvailable = 0;        // 1 when the sound output works
  DesignResources Resources;

  // ---- Controls ----
  platform::HandleTable<Control> Controls;  // every control and item; numbers name controls
  std::unique_ptr<ControlList> RootList;    // the top-level controls, in creation order
  std::vector<ControlList*> ParentStack;    // top = where CreateControl puts new controls;
                                            // null when the list it named was freed
  GuiEventQueue Events;

  // ---- Shared with input, drawing and the GUI built-ins ----
  Control* CurrentControl = nullptr;  // the control whose terms run at the moment
  Control* EditControl = nullptr;     // the edit focus; null = none
  int32_t EditSlot = 0;               // slot of the edited text variable in its frame
  int32_t EditCursor = 0;             // characters before the insertion point
  int32_t* PressedArea = nullptr;     // the AreaStates cell that took the last MouseDown
  int32_t EventWord = 0;              // 0 none, 16 button 1 pressed, 32 released (this step)
  int32_t PointerX = 0, PointerY = 0;  // pointer used for hit tests
  int32_t RelativeX = 0, RelativeY = 0;  // pointer minus the dispatched list's origin
  int32_t Wheel = 0;                  // always 0
  int32_t ParentX = 0, ParentY = 0;   // origin of the control being drawn

  // ---- Fatal reports ----
  ReportSink Sink = nullptr;          // tests: receives reports instead of the window
  ProgramEnd End = nullptr;           // null: flush and end the process
  bool FatalShown = false;            // a report went to the sink since the last load
};

// The one engine record (made on first use).
GuiEngine& Gui();

}  // namespace gui

// Mouse and keyboard input: the three mouse buttons sampled once per frame into flags, and the
// input step that drops the previous GUI events, builds the step's mouse event word, lets the
// keyboard edit the focused text variable and dispatches the mouse over the control tree, where
// event areas fire their bindings' reactions (which queue the named GUI events the shell reads).
// Main thread only, inside the frame loop.
#pragma once

#include <array>
#include <cstdint>

namespace gui {

struct ControlList;

// ---- Records ---------------------------------------------------------------------------------

// MouseButtonState::Flags, rebuilt every frame.
constexpr int32_t kButtonDown = 1;         // the button is down
constexpr int32_t kButtonHeld = 2;         // held longer than the double-click time
constexpr int32_t kButtonRepeat = 4;       // a repeat tick (every fifth of the double-click time)
constexpr int32_t kButtonPressed = 8;      // pressed in this frame
constexpr int32_t kButtonReleased = 16;    // released in this frame
constexpr int32_t kButtonDoubleClick = 32; // released within the double-click time of the last
constexpr int32_t kButtonMultiClick = 64;  // the third or later release of such a series

struct MouseButtonState {
  int32_t Flags = 0;
  int64_t PressTimeMs = 0;       // program clock at the last press
  int64_t RepeatTimeMs = 0;      // ... at the last repeat tick (not reset by a press)
  int64_t ReleaseTimeMs = -(int64_t(1) << 40);  // ... at the last release; long ago at start,
                                                // so the first release is never a double click
  int32_t MultiClick = 0;        // 1 after a release that counted as a double click
  int32_t PressX = 0, PressY = 0;  // pointer at the last press; while up, the current pointer
};

struct InputState {
  float PointerX = 0.0f, PointerY = 0.0f;  // window pixels, as last sampled
  std::array<MouseButtonState, 3> Buttons;  // buttons 1 (left), 2 (right), 3 (middle)
};

// The mouse event word of an input step (GuiEngine::EventWord).
constexpr int32_t kEventNone = 0;
constexpr int32_t kEventPressed = 16;   // button 1 pressed in this frame
constexpr int32_t kEventReleased = 32;  // button 1 released in this frame

// ---- Once per frame --------------------------------------------------------------------------
void UpdateMouseButtons();                  // samples pointer and buttons (after the platform's
                                            // own sample), before any input step of the frame
int32_t GetMouseButtonFlags(int32_t button);  // button 1..3; 0 for any other
InputState& GetInputState();                // the one record (tests read and reset it)

// ---- Input step ------------------------------------------------------------------------------
// The shell passes (-1, 0): the pointer comes from the input state. Returns the number of GUI
// events queued by this step, with the queue's read position before the first.
int32_t ProcessGuiInput(int32_t pointer, int32_t flags);

// Dispatches the mouse over a list (null = the root list) from its frontmost control backwards;
// returns 1 when the pointer was inside an event area of a control of the list or of one
// dispatched before it, else hit.
int32_t DispatchMouse(ControlList* list, int32_t originX, int32_t originY,
                      int32_t inheritedDisabled, int32_t hit);

// 1 when the step's pointer lies in [x, x + width) x [y, y + height), else 0.
int32_t IsMouseInRect(int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace gui

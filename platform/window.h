// The program's window and its events: GTK 3 on X11.
//
// One window (window 0): opened centred on the screen, without border, at an inner size; opening
// it again replaces it. It holds a drawing area whose own X window carries the OpenGL screen
// (platform/screen.h). Events are polled without waiting. Tests can queue scripted events that
// the poll returns first, and can run without any window at all. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <string>

namespace platform {

// ---- Events ----------------------------------------------------------------------------------
enum class WindowEventType : int32_t {
  NoEvent = 0,   // nothing was queued
  CloseRequest,  // the window manager asked to close the window (WM_DELETE_WINDOW)
  Menu,          // a menu event; MenuId says which (a shortcut raises one)
  Other,         // GTK ran an iteration that gave none of the above; nothing handles it
};

struct WindowEvent {
  WindowEventType Type = WindowEventType::NoEvent;
  int32_t MenuId = 0;
};

// ---- Window system ---------------------------------------------------------------------------
bool StartWindowSystem();  // X11 backend only, locale left alone; false without a display.
                           // Called once; later calls answer the first result
bool WindowSystemStarted();

// ---- Window 0 --------------------------------------------------------------------------------
bool OpenWindow(int32_t width, int32_t height, std::u16string_view title);  // replaces an open
                                         // window; waits (bounded) until it is mapped
void CloseWindow();
bool WindowIsOpen();
void MinimizeWindow();
std::u16string WindowTitle();            // empty when no window
int32_t WindowWidth();                   // inner size; 0 when no window
int32_t WindowHeight();
bool AddKeyboardShortcut(int32_t sdlKey, int32_t menuId);  // the key raises a Menu event with
                                         // menuId; SDL 1.2 key symbols (F1..F15 = 282..296)
constexpr int32_t kSdlKeyF12 = 293;

// X window ids, for tests that drive the window with XTest or xdotool; 0 when no window.
uint64_t WindowXid();                    // the top-level window
uint64_t DrawingAreaXid();               // the drawing area's own X window (the GL surface)

// ---- Events ----------------------------------------------------------------------------------
WindowEvent PollWindowEvent();           // never waits: a queued event, else one GTK iteration
                                         // when GTK has something pending (Other unless that gave
                                         // an event), else NoEvent
void PushWindowEvent(WindowEvent event); // scripted event for tests, returned by the next polls

// ---- Desktop ---------------------------------------------------------------------------------
int32_t MonitorCount();                  // 0 without a display
int32_t MonitorWidth(int32_t index);     // 0 for an index out of range
int32_t MonitorHeight(int32_t index);
int32_t DoubleClickTimeMs();             // the desktop's setting; 0 when unavailable

}  // namespace platform

// What the screen and the report window need of the program's window beyond window.h.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>

typedef struct _GtkWidget GtkWidget;

namespace platform {

Display* WindowXDisplay();      // the X connection GDK uses; nullptr before StartWindowSystem
GtkWidget* WindowGtkWidget();   // the top-level GtkWindow of window 0, nullptr when none

}  // namespace platform

namespace platform {

bool QueryPointer(int32_t& x, int32_t& y);  // pointer in drawing-area pixels; false without window

}  // namespace platform

// XTest input for tests, on an X connection of its own. X errors (a window that went away) are
// swallowed for the length of each call and reported as failure.
#include "platform/test_input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace platform {
namespace {

// Xlib calls an error handler without a context pointer, so the result has to travel through a
// global. Guarded clears it before the calls and reads it after the sync.
bool g_failed = false;

// Returning at all is what matters: Xlib's default handler would end the program, and the returned
// value is ignored.
int SwallowError(Display*, XErrorEvent*) {
  g_failed = true;
  return 0;
}

Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);  // opened on first use, kept for the run
  return display;
}

// Runs the calls with X errors swallowed; false when any failed.
template <typename Calls>
bool Guarded(Calls calls) {
  Display* display = Connection();
  if (!display) return false;
  g_failed = false;
  XErrorHandler old = XSetErrorHandler(SwallowError);
  bool ok = calls(display);
  // X errors arrive asynchronously. The sync waits until the server has dealt with all requests,
  // so a late error still meets SwallowError; without it the error would reach the old handler and
  // g_failed would be read too early.
  XSync(display, False);
  XSetErrorHandler(old);
  return ok && !g_failed;
}

// Function keys keep their order in both numberings, so 293 becomes XK_F1 + 11, which is F12.
// Printable ASCII codes equal their keysyms (97 is XK_a); everything else gives NoSymbol, which
// SendTestKey refuses.
KeySym KeySymOf(int32_t sdlKey) {
  if (sdlKey >= 282 && sdlKey <= 296) return XK_F1 + (sdlKey - 282);
  switch (sdlKey) {
    case 8: return XK_BackSpace;
    case 127: return XK_Delete;
    case 275: return XK_Right;
    case 276: return XK_Left;
    case 278: return XK_Home;
    case 279: return XK_End;
    default: break;
  }
  if (sdlKey >= 32 && sdlKey <= 126) return static_cast<KeySym>(sdlKey);
  return NoSymbol;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool TypeKeySym(uint64_t windowXid, KeySym symbol) {
  return Guarded([&](Display* display) {
    Window window = static_cast<Window>(windowXid);
    KeyCode code = XKeysymToKeycode(display, symbol);
    // A zero keycode means that no key of the current layout carries the symbol. The window is
    // checked because setting the focus to one that is not viewable is an X error.
    if (!code || !Viewable(display, window)) return false;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    return true;
  });
}

}  // namespace

bool TestInputAvailable() {
  Display* display = Connection();
  int event = 0, error = 0, major = 0, minor = 0;
  return display && XTestQueryExtension(display, &event, &error, &major, &minor);
}

bool SendTestPointer(uint64_t windowXid, int32_t x, int32_t y) {
  return Guarded([&](Display* display) {
    Window window = static_cast<Window>(windowXid);
    if (!Viewable(display, window)) return false;
    int rootX = 0, rootY = 0;
    Window child;
    // XTest moves the pointer in root coordinates, so a window at (100, 50) turns (10, 20) into
    // (110, 70). The -1 below means the screen the pointer is already on.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                               &child))
      return false;
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    return true;
  });
}

bool SendTestButton(int32_t button, bool down) {
  if (button < 1 || button > 3) return false;
  return Guarded([&](Display* display) {
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    return true;
  });
}

bool SendTestKey(uint64_t windowXid, int32_t sdlKey) {
  KeySym symbol = KeySymOf(sdlKey);
  return symbol != NoSymbol && TypeKeySym(windowXid, symbol);
}

bool WindowRootPosition(uint64_t windowXid, int32_t& x, int32_t& y) {
  return Guarded([&](Display* display) {
    int rootX = 0, rootY = 0;
    Window child;
    if (!XTranslateCoordinates(display, static_cast<Window>(windowXid), DefaultRootWindow(display),
                               0, 0, &rootX, &rootY, &child))
      return false;
    // Written after the translation has succeeded, so a failed one leaves the caller's values
    // alone.
    x = rootX;
    y = rootY;
    return true;
  });
}

}  // namespace platform

// Real X input for tests, sent through the XTest extension on a connection of its own, so the
// events reach the program's window exactly as a user's would. Never used by the program.
#pragma once

#include <cstdint>

namespace platform {

bool TestInputAvailable();                             // an X display with XTest
bool SendTestPointer(uint64_t windowXid, int32_t x, int32_t y);  // moves the pointer to the
                                                       // window's (x, y)
bool SendTestButton(int32_t button, bool down);        // 1..3 at the pointer
bool SendTestKey(uint64_t windowXid, int32_t sdlKey);  // focus to the window, press and release;
                                                       // printable ASCII keys by their symbol
bool WindowRootPosition(uint64_t windowXid, int32_t& x, int32_t& y);  // top-left on the screen

}  // namespace platform

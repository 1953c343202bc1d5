// Mouse and keyboard state of the program's window, filled from its GTK events.
//
// The frame loop calls SampleInput once per frame: the mouse position and buttons are then fixed
// for the frame, and keys released since the previous sample become readable. A button pressed
// and released between two samples still reads as down for one frame, so a quick click is never
// lost. Tests script the state with the Note* calls (with a window open, the pointer position is
// queried from X at each sample instead). Main thread only.
#pragma once

#include <cstdint>

namespace platform {

// SDL 1.2 key symbols of the keys the program reads.
constexpr int32_t kSdlKeyBackspace = 8;
constexpr int32_t kSdlKeyDelete = 127;
constexpr int32_t kSdlKeyRight = 275;
constexpr int32_t kSdlKeyLeft = 276;
constexpr int32_t kSdlKeyHome = 278;
constexpr int32_t kSdlKeyEnd = 279;

// ---- Once per frame --------------------------------------------------------------------------
void SampleInput();                    // fixes mouse and buttons for the frame, rolls the keys

// ---- Mouse -----------------------------------------------------------------------------------
int32_t MouseX();                      // pointer in window pixels at the last sample
int32_t MouseY();
bool MouseButtonDown(int32_t button);  // 1 left, 2 middle, 3 right, at the last sample

// ---- Keyboard --------------------------------------------------------------------------------
bool KeyReleased(int32_t sdlKey);      // true once per release seen by the last sample
char16_t LastCharacterTyped();         // the last printable character typed, cleared by
                                       // reading; 0 when none

// ---- Window events feed these (platform/window.cpp) ----------------------------------------
void NoteMouseMoved(int32_t x, int32_t y);
void NoteMouseButton(int32_t button, bool down);
void NoteKeyReleased(int32_t sdlKey);
void NoteCharacterTyped(char16_t character);
int32_t SdlKeyFromGdkKeyval(uint32_t keyval);  // 0 for keys without an SDL 1.2 symbol here

// ---- Tests -----------------------------------------------------------------------------------
void ResetInput();                     // no buttons, no keys, no character, pointer at (0, 0)

}  // namespace platform

// Mouse and keyboard state, filled by the window's events and fixed once per frame.
#include "platform/input.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "platform/window_internal.h"

namespace platform {
namespace {

struct InputState {
  int32_t noteX = 0, noteY = 0;      // last position an event reported
  int32_t mouseX = 0, mouseY = 0;    // fixed at the sample
  std::array<bool, 4> down{};        // buttons 1..3 now
  std::array<bool, 4> pressed{};     // pressed since the last sample
  std::array<bool, 4> sampled{};     // as the frame sees them
  std::vector<int32_t> pendingKeys;  // released since the last sample
  std::vector<int32_t> frameKeys;    // released, readable this frame
  char16_t character = 0;
};

InputState& State() {
  static InputState state;
  return state;
}

// GDK key values of the keys the program reads, with their SDL 1.2 symbols.
struct KeyRow {
  uint32_t keyval;
  int32_t sdlKey;
};
constexpr KeyRow kKeys[] = {
    {GDK_KEY_BackSpace, 8},  {GDK_KEY_Tab, 9},        {GDK_KEY_Return, 13},
    {GDK_KEY_KP_Enter, 271}, {GDK_KEY_Escape, 27},    {GDK_KEY_Delete, 127},
    {GDK_KEY_KP_Delete, 127}, {GDK_KEY_Up, 273},      {GDK_KEY_Down, 274},
    {GDK_KEY_Right, 275},    {GDK_KEY_Left, 276},     {GDK_KEY_Insert, 277},
    {GDK_KEY_Home, 278},     {GDK_KEY_End, 279},      {GDK_KEY_Page_Up, 280},
    {GDK_KEY_Page_Down, 281}, {GDK_KEY_KP_Home, 278}, {GDK_KEY_KP_End, 279},
    {GDK_KEY_KP_Left, 276},  {GDK_KEY_KP_Right, 275},
};

}  // namespace

void SampleInput() {
  InputState& s = State();
  int32_t x = 0, y = 0;
  if (QueryPointer(x, y)) {
    s.mouseX = x;
    s.mouseY = y;
  } else {
    s.mouseX = s.noteX;
    s.mouseY = s.noteY;
  }
  for (size_t b = 1; b < s.down.size(); ++b) {
    s.sampled[b] = s.down[b] || s.pressed[b];
    s.pressed[b] = false;
  }
  s.frameKeys.swap(s.pendingKeys);
  s.pendingKeys.clear();
}

int32_t MouseX() { return State().mouseX; }
int32_t MouseY() { return State().mouseY; }

bool MouseButtonDown(int32_t button) {
  if (button < 1 || button > 3) return false;
  return State().sampled[button];
}

bool KeyReleased(int32_t sdlKey) {
  std::vector<int32_t>& keys = State().frameKeys;
  auto it = std::find(keys.begin(), keys.end(), sdlKey);
  if (it == keys.end()) return false;
  keys.erase(it);
  return true;
}

char16_t LastCharacterTyped() {
  char16_t character = State().character;
  State().character = 0;
  return character;
}

void NoteMouseMoved(int32_t x, int32_t y) {
  State().noteX = x;
  State().noteY = y;
}

void NoteMouseButton(int32_t button, bool down) {
  if (button < 1 || button > 3) return;
  State().down[button] = down;
  if (down) State().pressed[button] = true;
}

void NoteKeyReleased(int32_t sdlKey) { State().pendingKeys.push_back(sdlKey); }
void NoteCharacterTyped(char16_t character) { State().character = character; }

int32_t SdlKeyFromGdkKeyval(uint32_t keyval) {
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F15)
    return 282 + static_cast<int32_t>(keyval - GDK_KEY_F1);
  for (const KeyRow& row : kKeys)
    if (row.keyval == keyval) return row.sdlKey;
  if (keyval >= 32 && keyval <= 126) {  // SDL 1.2 names printable ASCII keys by lower case
    if (keyval >= 'A' && keyval <= 'Z') return static_cast<int32_t>(keyval - 'A' + 'a');
    return static_cast<int32_t>(keyval);
  }
  return 0;
}

void ResetInput() { State() = InputState(); }

}  // namespace platform

// Calls from the card game into parts of the program that are built elsewhere: the match
// screen's windows and controls, announcements, translation and the table resolution. Each hook
// starts as an empty default; the part that provides it sets it once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct GameHooks {
  // Announcement over the table (x = y = -1: the centre).
  void (*showAnnouncement)(const std::u16string& text, int32_t style, float scale, float x,
                           float y, int32_t durationMs, int32_t argument);
  void (*hideWindow)(int32_t control);                 // a window of the user interface
  void (*setControlImage)(int32_t control, int32_t image);  // a control's variable "Image"
  void (*takeSoldiersTask)(int32_t task);              // the table resolution's soldier steal
};

GameHooks& Hooks();  // the installed hooks (empty defaults)

}  // namespace game

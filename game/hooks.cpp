/*
 * Keeps the one hook table, filled with do-nothing functions except takeSoldiersTask, which starts
 * null and must be tested before use.
 */
#include "game/hooks.h"

namespace game {

namespace {

void NoAnnouncement(const std::u16string&, int32_t, float, float, float, int32_t, int32_t) {}
void NoWindow(int32_t) {}
void NoImage(int32_t, int32_t) {}

}  // namespace

GameHooks& Hooks() {
  static GameHooks hooks{NoAnnouncement, NoWindow, NoImage, nullptr};
  return hooks;
}

}  // namespace game

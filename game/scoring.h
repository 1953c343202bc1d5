// Set bonuses, missions, scoring and levels: what a move earns once it is complete.
#pragma once

#include <cstdint>

#include "game/match_state.h"

namespace game {

void FinishMoveTask(int32_t task);                     // value: the player
int32_t CheckSetBonuses(MatchState& match, int32_t player);  // 0 awarded and rescheduled,
                                                             // 1 move complete (scores computed)
int32_t CheckMission(MatchState& match, int32_t player);     // mission cards the player holds
void ComputeScores(MatchState& match, int32_t final);        // final = 1 for the result display
int32_t LevelFromExperience(int64_t experience);             // 1..99

}  // namespace game

// The computer player of the offline match: a one-move greedy rater over the table and its hand.
#pragma once

#include <cstdint>

#include "game/match_state.h"

namespace game {

Card* ChooseComputerCard(MatchState& match, int32_t player);  // null for an empty hand
void RateHandCards(MatchState& match, int32_t player);        // rates slots, table and hand
int32_t RateCard(MatchState& match, int32_t player, const Card& card, int32_t flags);
                                                   // flags bit 0 = b1, bit 1 = b2
Card* PickBestCard(Pile& pile, int32_t oldOnly);  // highest AI value, the later one on ties

}  // namespace game

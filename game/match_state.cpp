/*
 * Holds the single match and opponent records and turns the numbers carried by task messages back
 * into cards and piles. PileByNumber and NumberOfPile are inverses, and both depend on the order
 * in SidePile.
 */
#include "game/match_state.h"

namespace game {

MatchState& Match() {
  static MatchState match;
  return match;
}

PlayerRecord& OpponentRecord() {
  static PlayerRecord record;
  return record;
}

Card* CardByHandle(MatchState& match, int32_t handle) {
  if (handle < 65536) return nullptr;
  for (auto& card : match.cards)
    if (card->handle == handle) return card.get();
  return nullptr;
}

Pile& SidePile(PlayerSide& side, int32_t k) {
  switch (k) {
    case 1: return side.soldiers;
    case 2: return side.heroes;
    case 3: return side.officers;
    case 4: return side.kings;
    default: return side.hand;
  }
}

Pile* PileByNumber(MatchState& match, int32_t number) {
  if (number >= PileSlotFirst && number < PileSlotFirst + kSlotCount) {
    size_t i = static_cast<size_t>(number - PileSlotFirst);
    // While the slot list is still empty, before the first LayoutTable, a slot number gives null.
    return i < match.slots.size() ? &match.slots[i] : nullptr;
  }
  if (number == PileStock) return &match.stock;
  if (number >= PileSideFirst && number < Pile_END) {
    int32_t k = number - PileSideFirst;
    // Number 22 gives k = 8, so side 8 / 5 = 1 and pile 8 % 5 = 3: the opponent's officers.
    return &SidePile(match.sides[static_cast<size_t>(k / 5)], k % 5);
  }
  return nullptr;
}

int32_t NumberOfPile(const MatchState& match, const Pile* pile) {
  if (!pile) return PileNone;
  // Piles are told apart by address, so a copy of a pile gives PileNone.
  for (size_t i = 0; i < match.slots.size() && i < kSlotCount; ++i)
    if (&match.slots[i] == pile) return PileSlotFirst + static_cast<int32_t>(i);
  if (pile == &match.stock) return PileStock;
  for (int32_t k = 0; k < 10; ++k)
    if (&SidePile(const_cast<PlayerSide&>(match.sides[static_cast<size_t>(k / 5)]), k % 5) == pile)
      return PileSideFirst + k;
  return PileNone;
}

}  // namespace game

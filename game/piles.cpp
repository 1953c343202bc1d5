/*
 * Finds slots and cards and counts a pile's cards through a bit mask. Rating, scoring and table
 * drawing all count with CountPileCards, so a changed filter there shifts each of them.
 */
#include "game/piles.h"

namespace game {

Pile* FindSlotByNumber(MatchState& match, int32_t number, int32_t useEmpty) {
  // Only the bottom card is compared; it stands for its whole slot.
  for (Pile& slot : match.slots)
    if (!slot.cards.empty() && slot.cards.front()->type->Number == number) return &slot;
  if (useEmpty != 1) return nullptr;
  for (Pile& slot : match.slots)
    if (slot.cards.empty()) return &slot;
  return nullptr;
}

Card* FindCardInPile(MatchState& match, Pile* pile, const CardType* type, int32_t id,
                     int32_t hiddenPosition) {
  if (!pile) {
    for (Pile& slot : match.slots)
      if (Card* card = FindCardInPile(match, &slot, type, id, hiddenPosition)) return card;
    return nullptr;
  }
  int32_t hiddenSeen = 0;
  for (size_t i = 0; i < pile->cards.size(); ++i) {
    Card* card = pile->cards[i];
    bool found;
    // hiddenPosition counts the hidden cards from 1 and overrides id, which in turn overrides
    // type.
    if (hiddenPosition > 0)
      found = card->Hidden && ++hiddenSeen == hiddenPosition;
    else if (id != 0)
      found = card->id == id;
    else
      found = card->type == type;
    if (found) {
      pile->current = static_cast<int32_t>(i);
      return card;
    }
  }
  return nullptr;
}

int32_t CountPileCards(const Pile& pile, int32_t mask, int32_t number) {
  int32_t total = 0;
  for (const Card* card : pile.cards) {
    const CardType& type = *card->type;
    if (card->Excluded == 1 && !(mask & MaskExcluded)) continue;
    if (type.Number == 0 && !(mask & MaskJokers)) continue;
    if (card->NewThisMove == 1 && !(mask & MaskNew)) continue;
    if (card->NewThisMove == 0 && !(mask & MaskOld)) continue;
    if (number != -1 && type.Number != number) continue;
    if (card->Hidden == 1 && (mask & MaskNoHidden)) continue;
    // Mask 0xF008 lets all card states through but only set bit 8. A card whose set is 0 never
    // counts.
    if (!(type.set & mask & 0xFFF)) continue;
    total += (mask & MaskValence) ? type.Valence : 1;
  }
  return total;
}

}  // namespace game

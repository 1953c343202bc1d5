/*
 * Chooses the card the computer player lays out. A joker in the hand is taken at once; otherwise
 * RateHandCards scores the table and then the hand through RateCard, and PickBestCard takes the
 * highest score. The scores travel in aiValue and slotValue, so picking without rating first would
 * use stale numbers.
 */
#include "game/computer_player.h"

#include <algorithm>

#include "game/piles.h"

namespace game {

namespace {

const std::u16string kJoker = u"xx";
const std::u16string kDoubleJoker = u"xxx";

Card* FirstOfType(Pile& hand, const std::u16string& name) {
  for (Card* card : hand.cards)
    if (card->type && card->type->Name == name) return card;
  return nullptr;
}

}  // namespace

Card* ChooseComputerCard(MatchState& match, int32_t player) {
  Pile& hand = match.sides[player & 1].hand;
  if (Card* joker = FirstOfType(hand, kJoker)) return joker;
  if (Card* joker = FirstOfType(hand, kDoubleJoker)) return joker;
  RateHandCards(match, player);
  if (Card* best = PickBestCard(hand, 0)) return best;
  return hand.cards.empty() ? nullptr : hand.cards.back();
}

void RateHandCards(MatchState& match, int32_t player) {
  for (Pile& slot : match.slots) {
    int32_t sum = 0, best = 0;
    for (Card* card : slot.cards) {
      card->aiValue = RateCard(match, player, *card, 3);
      sum += card->aiValue;
      best = std::max(best, card->aiValue);
    }
    // Three cards rated 1, 2 and 3 make the slot worth 6, but two cards rated 1 and 3 make it
    // worth only 3.
    slot.slotValue = CountPileCards(slot, kMaskAllCards, -1) > 2 ? sum : best;
  }
  for (Card* card : match.sides[player & 1].hand.cards) {
    if (card->Hidden) {
      // A blind card rates 0 without a look at its type, which puts it ahead of unmatched cards
      // with a negative rating.
      card->aiValue = 0;
    } else if (Pile* slot = FindSlotByNumber(match, card->type->Number, 0)) {
      card->aiValue = slot->slotValue + RateCard(match, player, *card, 2);
    } else {
      // Negated so that the cheapest unmatched card is given up first: -1 beats -4.
      card->aiValue = -RateCard(match, player, *card, 0);
    }
  }
}

int32_t RateCard(MatchState& match, int32_t player, const Card& card, int32_t flags) {
  PlayerSide& side = match.sides[player & 1];
  const CardType& type = *card.type;
  const int32_t b1 = flags & 1, b2 = (flags >> 1) & 1;
  switch (type.kind) {
    case KindHero: {
      // Indexed by the heroes already held. The 3 and the second 1 match ComputeScores, where a
      // third hero brings 3 points and a fourth one more.
      static constexpr int32_t kByHeroesHeld[5] = {0, 1, 3, 1, 5};
      int32_t held = CountPileCards(side.heroes, kMaskAllCards, -1);
      int32_t bonus = held >= 0 && held < 5 ? kByHeroesHeld[held] : 0;
      return 2 + b1 + bonus * b2;
    }
    case KindOfficer: {
      int32_t officers = CountPileCards(side.officers, kMaskAllCards, -1);
      int32_t rating;
      if ((type.set & SetGoldenOfficers) && !(match.BlockedSets & FlagGoldenOfficers))
        rating = 2 + b1 + 2 * CountPileCards(side.officers, 0xF000 | SetGoldenOfficers, -1);
      else if (!(match.BlockedSets & FlagOfficerPower) && officers > 4 && officers < 7)
        rating = type.Valence + officers - 4;
      else
        rating = type.Valence;
      if (CountPileCards(side.kings, kMaskAllCards, -1) >= 4) rating += b2;
      return rating;
    }
    case KindKing: {
      constexpr int32_t kKingColours = SetRedKings | SetGreenKings | SetBlueKings;
      int32_t rating = 1;
      // A king of a blocked colour keeps the rating 1. The test relies on the king set bits and
      // the BlockedSets bits having the same values.
      if ((type.set & kKingColours) && !(match.BlockedSets & type.set))
        rating = 2 + b1 + CountPileCards(side.kings, type.set | 0xF000, -1);
      if (CountPileCards(side.kings, kMaskAllCards, -1) >= 4) rating += b2;
      return rating;
    }
    case KindSoldier:
      return type.Valence + (CountPileCards(side.soldiers, kMaskValenceSum, -1) >= 9 ? b2 : 0);
    default:
      return 0;
  }
}

Card* PickBestCard(Pile& pile, int32_t oldOnly) {
  int32_t best = -1000;
  Card* chosen = nullptr;
  // An empty pile skips the loop, which gives null and leaves pile.current as it was.
  for (size_t i = pile.cards.size(); i-- > 0;) {
    Card* card = pile.cards[i];
    if (card->aiValue > best && (oldOnly == 0 || card->NewThisMove == 0)) {
      chosen = card;
      best = card->aiValue;
      pile.current = static_cast<int32_t>(i);
    }
  }
  return chosen;
}

}  // namespace game

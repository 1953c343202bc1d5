#include "game/piles.h"

#include <gtest/gtest.h>

#include "card_fixture.h"

using namespace game;

namespace {

class Piles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game_test::LoadCommittedCards(); }
  game_test::TestTable t;
};

TEST_F(Piles, CountPileCardsMasks) {
  Pile slot;
  t.Put(slot, u"1K", 1);                      // new red king
  t.Put(slot, u"2K", 1);                      // new red king
  t.Put(slot, u"11xx");                       // old soldier, Valence 2
  t.Put(slot, u"xx");                         // old joker
  t.Put(slot, u"6K")->Excluded = 1;           // old blue king, excluded
  t.Put(slot, u"8O")->Hidden = 1;             // old golden officer, hidden
  const struct {
    int32_t mask, number, expected;
  } rows[] = {
      {0x380F, -1, 4},    // slot cards: no jokers, no excluded
      {0x180F, -1, 2},    // new ones
      {0x280F, -1, 2},    // old ones (soldier, hidden officer)
      {0x580F, -1, 2},    // new including jokers (none new)
      {0x780F, -1, 5},    // all but excluded
      {0xF80F, -1, 6},    // everything
      {0x1F80F, -1, 7},   // Valence sum: 1 + 1 + 2 (11xx) + 1 + 1 + 1
      {0x2F80F, -1, 5},   // all but hidden
      {0xF001, -1, 2},    // red kings
      {0xF004, -1, 1},    // blue kings, excluded one included
      {0x3004, -1, 0},    // ... but not without 0x8000
      {0xF008, -1, 1},    // golden officers
      {0xF800, -1, 2},    // cards of no set: soldier and joker
      {0xF80F, 1, 1},     // Number filter
      {0xF80F, 0, 1},     // the joker by Number 0
      {0x780F, 6, 0},
      {0x0, -1, 0},       // no state bits: nothing
  };
  for (const auto& row : rows)
    EXPECT_EQ(CountPileCards(slot, row.mask, row.number), row.expected)
        << std::hex << row.mask << " " << std::dec << row.number;
}

TEST_F(Piles, FindSlotByNumberAndFindCardInPile) {
  auto& slots = t.match.slots;
  t.Put(slots[1], u"5");
  t.Put(slots[1], u"5K");
  t.Put(slots[3], u"7K");
  EXPECT_EQ(FindSlotByNumber(t.match, 5, 0), &slots[1]);
  EXPECT_EQ(FindSlotByNumber(t.match, 9, 0), nullptr);
  EXPECT_EQ(FindSlotByNumber(t.match, 9, 1), &slots[0]);
  for (auto& slot : slots)
    if (slot.cards.empty()) t.Put(slot, u"12H");
  EXPECT_EQ(FindSlotByNumber(t.match, 9, 1), nullptr);  // all hold cards

  Pile hand;
  Card* a = t.Put(hand, u"3");
  Card* b = t.Put(hand, u"4");
  Card* c = t.Put(hand, u"4");
  a->Hidden = c->Hidden = 1;
  c->id = 16;
  EXPECT_EQ(FindCardInPile(t.match, &hand, nullptr, 0, 2), c);  // second hidden, b skipped
  EXPECT_EQ(hand.current, 2);
  EXPECT_EQ(FindCardInPile(t.match, &hand, nullptr, 0, 3), nullptr);
  EXPECT_EQ(FindCardInPile(t.match, &hand, nullptr, 16, 0), c);
  EXPECT_EQ(FindCardInPile(t.match, &hand, b->type, 0, 0), b);
  // No pile: the slots in order.
  EXPECT_EQ(FindCardInPile(t.match, nullptr, CardTypeByName(u"5K"), 0, 0), slots[1].cards[1]);
  EXPECT_EQ(FindCardInPile(t.match, nullptr, CardTypeByName(u"xx"), 0, 0), nullptr);
}

TEST_F(Piles, PileNumbersAndCardHandlesAreValidated) {
  t.match.slots.resize(kSlotCount);
  for (int32_t n = PileSlotFirst; n < Pile_END; ++n) {
    Pile* pile = PileByNumber(t.match, n);
    ASSERT_NE(pile, nullptr) << n;
    EXPECT_EQ(NumberOfPile(t.match, pile), n);
  }
  EXPECT_EQ(PileByNumber(t.match, PileStock), &t.match.stock);
  EXPECT_EQ(PileByNumber(t.match, PileSideFirst + 5 + 4), &t.match.sides[1].kings);
  for (int32_t bad : {0, -1, int32_t{Pile_END}, 65536, INT32_MIN}) EXPECT_EQ(PileByNumber(t.match, bad), nullptr);
  Pile stray;
  EXPECT_EQ(NumberOfPile(t.match, &stray), 0);
  EXPECT_EQ(NumberOfPile(t.match, nullptr), 0);

  auto card = std::make_unique<Card>();
  card->handle = 70000;
  Card* raw = card.get();
  t.match.cards.push_back(std::move(card));
  EXPECT_EQ(CardByHandle(t.match, 70000), raw);
  for (int32_t bad : {0, 1, 65535, 70001, -70000}) EXPECT_EQ(CardByHandle(t.match, bad), nullptr);
}

}  // namespace

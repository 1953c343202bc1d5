#include "game/computer_player.h"

#include <gtest/gtest.h>

#include "card_fixture.h"

using namespace game;

namespace {

class ComputerPlayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game_test::LoadCommittedCards(); }
  void PutAll(Pile& pile, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) t.Put(pile, name);
  }
  int32_t Rate(const char16_t* name, int32_t flags) {
    Pile loose;
    return RateCard(t.match, 1, *t.Put(loose, name), flags);
  }
  PlayerSide& me() { return t.side(1); }
  game_test::TestTable t;
};

TEST_F(ComputerPlayer, RatingTable) {
  // Heroes: 2 + b1, plus by heroes held 1 -> b2, 2 -> 3 b2, 3 -> b2, 4 -> 5 b2.
  const int32_t heroBonus[] = {0, 1, 3, 1, 5, 0};
  const char16_t* heroes[] = {u"1H", u"3H", u"8H", u"11H", u"12H"};
  for (int held = 0; held <= 5; ++held) {
    me().heroes.cards.clear();
    for (int i = 0; i < held; ++i) t.Put(me().heroes, heroes[i]);
    EXPECT_EQ(Rate(u"1H", 3), 3 + heroBonus[held]) << held;
    EXPECT_EQ(Rate(u"1H", 0), 2) << held;
  }
  me().heroes.cards.clear();

  // Kings: 2 + b1 + kings of that colour held; 1 for a king of no colour; + b2 with 4 kings.
  EXPECT_EQ(Rate(u"1K", 0), 2);
  PutAll(me().kings, {u"2K", u"3K", u"6K"});
  EXPECT_EQ(Rate(u"1K", 1), 5);
  EXPECT_EQ(Rate(u"12K", 3), 1);
  t.Put(me().kings, u"9K");
  EXPECT_EQ(Rate(u"12K", 3), 2);
  EXPECT_EQ(Rate(u"10K", 2), 2 + 2 + 1);
  t.match.BlockedSets = FlagBlueKings;
  EXPECT_EQ(Rate(u"10K", 2), 1 + 1);

  // Officers with four kings held: + b2 even without officers.
  EXPECT_EQ(Rate(u"5O", 2), 2);
  EXPECT_EQ(Rate(u"5O", 0), 1);
  me().kings.cards.clear();
  // Golden officer: 2 + b1 + 2 x golden officers held.
  t.Put(me().officers, u"2O");
  EXPECT_EQ(Rate(u"4O", 1), 5);
  // Blocked golden officers: by Valence and officer power (5 or 6 officers held).
  t.match.BlockedSets = FlagGoldenOfficers;
  EXPECT_EQ(Rate(u"4O", 1), 1);
  PutAll(me().officers, {u"5O", u"6O", u"7O", u"10O"});
  EXPECT_EQ(Rate(u"4O", 1), 1 + 5 - 4);
  EXPECT_EQ(Rate(u"12O", 0), 2);
  t.match.BlockedSets |= FlagOfficerPower;
  EXPECT_EQ(Rate(u"12O", 0), 1);

  // Soldiers: Valence, + b2 once the soldier Valence sum reaches 9; jokers 0.
  EXPECT_EQ(Rate(u"11xx", 2), 2);
  PutAll(me().soldiers, {u"11xx", u"12xx", u"1", u"2", u"3", u"4"});
  EXPECT_EQ(Rate(u"11xx", 2), 2);
  t.Put(me().soldiers, u"5");
  EXPECT_EQ(Rate(u"11xx", 2), 3);
  EXPECT_EQ(Rate(u"5", 1), 1);
  EXPECT_EQ(Rate(u"xx", 3), 0);
}

TEST_F(ComputerPlayer, JokersFirstXxBeforeXxx) {
  PutAll(me().hand, {u"5", u"xxx", u"7K", u"xx"});
  EXPECT_EQ(ChooseComputerCard(t.match, 1)->type->Name, u"xx");
  me().hand.cards.erase(me().hand.cards.begin() + 3);
  EXPECT_EQ(ChooseComputerCard(t.match, 1)->type->Name, u"xxx");
  me().hand.cards.clear();
  EXPECT_EQ(ChooseComputerCard(t.match, 1), nullptr);
}

TEST_F(ComputerPlayer, HandRatingsFromSlots) {
  auto& slots = t.match.slots;
  PutAll(slots[0], {u"3", u"3H", u"3K"});  // three cards: slot value is their sum
  PutAll(slots[1], {u"8"});                // fewer: the largest of 0 and its cards
  Card* three = t.Put(me().hand, u"3");
  Card* eight = t.Put(me().hand, u"8O");
  Card* open = t.Put(me().hand, u"1K");
  Card* hidden = t.Put(me().hand, u"9");
  hidden->Hidden = 1;
  RateHandCards(t.match, 1);
  // Table cards with b1 = b2 = 1: soldier 3 -> 1 (Valence), 3H -> 3, 3K -> 3: sum 7.
  EXPECT_EQ(slots[0].slotValue, 7);
  EXPECT_EQ(slots[1].slotValue, 1);
  EXPECT_EQ(three->aiValue, 7 + 1);              // slot value + own rating with b1 = 0, b2 = 1
  EXPECT_EQ(eight->aiValue, 1 + 2);              // golden officer without b1: 2
  EXPECT_EQ(open->aiValue, -2);                  // opens a slot: what it would give away
  EXPECT_EQ(hidden->aiValue, 0);
  EXPECT_EQ(ChooseComputerCard(t.match, 1), three);
  EXPECT_EQ(me().hand.current, 0);
}

TEST_F(ComputerPlayer, TieKeepsTheLaterCardAndOldOnlySkipsNewCards) {
  Pile pile;
  Card* a = t.Put(pile, u"1");
  Card* b = t.Put(pile, u"2");
  Card* c = t.Put(pile, u"3");
  a->aiValue = 4;
  b->aiValue = 4;
  c->aiValue = 1;
  EXPECT_EQ(PickBestCard(pile, 0), b);
  EXPECT_EQ(pile.current, 1);
  b->NewThisMove = 1;
  EXPECT_EQ(PickBestCard(pile, 1), a);
  EXPECT_EQ(PickBestCard(pile, 0), b);
  for (Card* card : pile.cards) card->aiValue = -1000;
  EXPECT_EQ(PickBestCard(pile, 0), nullptr);  // never chosen at -1000
  // Equal hand ratings: the later hand card is played.
  Card* first = t.Put(me().hand, u"5");
  Card* second = t.Put(me().hand, u"6");
  (void)first;
  EXPECT_EQ(ChooseComputerCard(t.match, 1), second);
}

}  // namespace

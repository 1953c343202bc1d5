/*
 * Moves cards between piles, directly through MoveCard and through queued tasks, and checks what a
 * move leaves behind: pile contents, flip target, hidden mark, drawing order and sounds. The
 * fixture gives each case a laid-out table, a fixed clock and a sound output that only records.
 * MoveCardTask and ResetTable take no match and work on the global record, so their cases swap the
 * fixture's record into it and swap it back at the end, which lets TearDown free the cards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/tasks.h"
#include "card_fixture.h"
#include "game/piles.h"
#include "game/table_layout.h"
#include "gui/tween.h"
#include "platform/clock.h"
#include "platform/sound.h"

using namespace game;

namespace {

using game_test::TargetOf;

class CardMoves : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game_test::LoadCommittedCards(); }
  // Recording is chosen before the output starts, and sounds 1 to 4 are loaded because a freed
  // sound does not play. The volume of 0.5 appears as 50 in the recorded calls. Taking the calls
  // at the end discards those made by the setup itself.
  void SetUp() override {
    platform::SetTestClock(5000);
    platform::UseRecordingSoundOutput(true);
    platform::StartSoundOutput();
    for (int n = 1; n <= 4; ++n) platform::LoadSound(n, "effect.ogg");
    app::ClientState.SoundAvailable = 1;
    app::ClientState.SoundEnabled = 1;
    app::ClientState.EffectVolume = 0.5f;
    ComputeScreenMetrics(1600, 900);
    LayoutTable(match, 1600, 900);
    platform::TakeRecordedSoundCalls();
  }
  void TearDown() override {
    FreeCards(match);
    platform::UseRecordingSoundOutput(false);
  }
  // Pushes the card directly instead of through MoveCard, so placing it is not itself a move; the
  // card added last is the top of the pile.
  Card* Add(Pile& pile, int32_t id) {
    Card* card = CreateCard(match, id);
    pile.cards.push_back(card);
    return card;
  }
  std::vector<std::string> Sounds() {
    std::vector<std::string> plays;
    for (std::string& call : platform::TakeRecordedSoundCalls())
      if (call.rfind("play ", 0) == 0) plays.push_back(call);
    return plays;
  }
  MatchState match;
};

// A flip target of 0 is face up. MoveDrawHidden marks a card hidden in the hand of side 0 but not
// of side 1. Leaving the stock plays sound 1, and laying a card from elsewhere plays 2.
// MoveTurnStock and MovePlayHand end with sound 3 on an empty slot and 4 on one that holds cards.
TEST_F(CardMoves, KindsSetFlipHiddenAndSound) {
  const struct {
    int32_t kind;
    bool fromStock;
    int toSide;          // hand of that side; -1: slot 0
    bool slotHoldsCards;
    float flip;          // target of the flip tween (180 = unchanged from the stock)
    int32_t hidden;
    std::vector<std::string> sounds;
  } rows[] = {
      {MoveDrawHidden, true, 0, false, 180, 1, {"play 1 50 once new"}},
      {MoveDrawHidden, true, 1, false, 180, 0, {"play 1 50 once new"}},
      {MoveDraw, true, 0, false, 0, 0, {"play 1 50 once new"}},
      {MoveDraw, true, 1, false, 180, 0, {"play 1 50 once new"}},
      {MoveLay, true, -1, false, 0, 0, {"play 1 50 once new"}},
      {MoveLay, false, -1, false, 0, 0, {"play 2 50 once new"}},
      {MoveTurnStock, true, -1, false, 0, 0, {"play 1 50 once new", "play 3 50 once new"}},
      {MoveTurnStock, true, -1, true, 0, 0, {"play 1 50 once new", "play 4 50 once new"}},
      {MovePlayHand, false, -1, false, 0, 0, {"play 3 50 once new"}},
      {MovePlayHand, false, -1, true, 0, 0, {"play 4 50 once new"}},
  };
  for (size_t r = 0; r < std::size(rows); ++r) {
    const auto& row = rows[r];
    FreeCards(match);
    // The piles hold plain pointers to the cards just freed, so those a row uses are emptied
    // before it starts. The comma below keeps both clears inside the loop over the sides.
    for (Pile& slot : match.slots) slot.cards.clear();
    for (PlayerSide& side : match.sides) side.hand.cards.clear(), side.soldiers.cards.clear();
    match.stock.cards.clear();
    Pile& from = row.fromStock ? match.stock : match.sides[1].soldiers;
    Pile& to = row.toSide < 0 ? match.slots[0] : match.sides[static_cast<size_t>(row.toSide)].hand;
    if (row.slotHoldsCards) Add(to, 7);
    Card* card = Add(from, 3);
    Card* other = Add(from, 5);  // so the moved card is neither last in its pile nor drawn last
    // Each row starts with target 180 and the mark set, so a flip left alone and the clearing done
    // by MoveLay can both be seen.
    gui::SetTween(card->flip, 180.0f, 0.0f, nullptr, 0.0f);
    card->NewThisMove = 1;
    platform::TakeRecordedSoundCalls();

    EXPECT_EQ(MoveCard(match, card, &from, &to, row.kind), card) << r;
    EXPECT_EQ(TargetOf(card->flip), row.flip) << r;
    EXPECT_EQ(card->Hidden, row.hidden) << r;
    EXPECT_EQ(Sounds(), row.sounds) << r;
    EXPECT_EQ(match.cards.back().get(), card) << r;  // drawn on top
    EXPECT_EQ(to.cards.back(), card) << r;
    EXPECT_EQ(from.cards, std::vector<Card*>{other}) << r;
    EXPECT_EQ(card->NewThisMove, row.kind == MoveLay ? 0 : 1) << r;
  }
}

// With sound 1 freed the pull cannot play, and sound 3 stays silent too although it is loaded. In
// the second half, volume 0 silences a move that would otherwise play sound 3.
TEST_F(CardMoves, TurnedCardSlamsOnlyAfterThePullPlayed) {
  platform::FreeSound(1);
  Add(match.stock, 3);
  MoveCard(match, nullptr, &match.stock, &match.slots[0], MoveTurnStock);
  EXPECT_TRUE(Sounds().empty());
  app::ClientState.EffectVolume = 0.0f;
  platform::LoadSound(1, "effect.ogg");
  Add(match.stock, 4);
  MoveCard(match, nullptr, &match.stock, &match.slots[1], MovePlayHand);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(CardMoves, NullCardTakesTheTopAndAnEmptyPileGivesNull) {
  Card* bottom = Add(match.stock, 1);
  Card* top = Add(match.stock, 2);
  EXPECT_EQ(MoveCard(match, nullptr, &match.stock, &match.sides[0].hand, MoveDraw), top);
  EXPECT_EQ(MoveCard(match, nullptr, &match.stock, &match.sides[0].hand, MoveDraw), bottom);
  EXPECT_EQ(MoveCard(match, nullptr, &match.stock, &match.sides[0].hand, MoveDraw), nullptr);
  EXPECT_EQ(match.sides[0].hand.cards.size(), 2u);
}

// Removal takes out both entries of the card, not just the first, while the target receives it
// once.
TEST_F(CardMoves, CardListedTwiceLeavesWithBothEntries) {
  Card* card = Add(match.slots[2], 9);
  match.slots[2].cards.push_back(card);
  MoveCard(match, card, &match.slots[2], &match.sides[0].heroes, MoveLay);
  EXPECT_TRUE(match.slots[2].cards.empty());
  EXPECT_EQ(match.sides[0].heroes.cards.size(), 1u);
}

TEST_F(CardMoves, TaskValuesAreValidatedReferences) {
  MatchState& global = Match();
  std::swap(global, match);  // the task works on the global record
  Card* card = CreateCard(global, 9);
  Card* other = CreateCard(global, 12);
  global.slots[0].cards = {card, other};
  // A delay of 0 makes the task due at once on the fixed clock, so it has run when send returns.
  // The values go in the order card handle, from, to, kind.
  auto send = [](std::initializer_list<int32_t> values) {
    int32_t task = app::CreateTask(-1, MoveCardTask, app::kTaskDeferred, 0, app::kTaskFromNow);
    for (int32_t v : values) app::SendTaskValue(task, v);
    app::RunDueTasks();
  };
  const int32_t heroes = PileSideFirst + 2;
  send({card->handle + 1000, PileSlotFirst, heroes, 0});  // stale card: nothing moves
  send({card->handle, PileSlotFirst, 777, 0});             // unknown destination: left in no pile
  EXPECT_EQ(global.slots[0].cards, std::vector<Card*>{other});
  send({0, PileSlotFirst, heroes, 0});                     // no card: the top of from
  EXPECT_EQ(global.sides[0].heroes.cards, std::vector<Card*>{other});
  // From 0 names no pile. The card lost its pile two calls earlier but still belongs to the match,
  // so its handle finds it and this move brings it back.
  send({card->handle, 0, heroes, 0});
  EXPECT_EQ(global.sides[0].heroes.cards, (std::vector<Card*>{other, card}));
  std::swap(global, match);
}

TEST_F(CardMoves, ResetClearsPilesFreesTweensKeepsMatchNumber) {
  MatchState& global = Match();
  std::swap(global, match);
  global.matchNumber = 42;
  Card* card = CreateCard(global, 3);
  global.slots[4].cards.push_back(card);
  global.sides[1].kings.cards.push_back(CreateCard(global, 10));
  global.slots[4].SlotOwner = 1;
  global.sides[0].flags = FlagRedKings;
  global.BlockedSets = FlagFiveHeroes;
  global.TableState = TableStateWaitForHandCard;
  global.HoveredCard = card;
  // The tween numbers are copied now because ResetTable frees the card that holds them. The task
  // gets a delay so that it is still waiting when the reset has to drop it.
  const int32_t tweens[] = {card->x, card->y, card->lift, card->flip};
  int32_t task = app::CreateTask(-1, MoveCardTask, app::kTaskDeferred, 400, app::kTaskAfterLast);
  ASSERT_NE(task, 0);
  ResetTable();
  EXPECT_EQ(global.matchNumber, 42);
  EXPECT_EQ(app::CountTasks(), 0);
  EXPECT_TRUE(global.cards.empty());
  EXPECT_EQ(global.HoveredCard, nullptr);
  EXPECT_EQ(global.TableState, TableStateNone);
  EXPECT_EQ(global.BlockedSets, 0);
  EXPECT_EQ(global.sides[0].flags, 0);
  for (const Pile& slot : global.slots) {
    EXPECT_EQ(slot.SlotOwner, -1);
    EXPECT_TRUE(slot.cards.empty());
  }
  for (PlayerSide& side : global.sides)
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(SidePile(side, k).cards.empty());
  for (int32_t tween : tweens) EXPECT_EQ(gui::FindTween(tween), 0);
  std::swap(global, match);
}

TEST_F(CardMoves, DealToEmptySlotAndDrawCardToHand) {
  Add(match.slots[0], 3);
  Card* a = Add(match.stock, 5);
  Card* b = Add(match.stock, 6);
  DealToEmptySlot(match);
  EXPECT_EQ(match.slots[1].cards, std::vector<Card*>{b});
  DrawCardToHand(match, 1, 1);
  EXPECT_EQ(match.sides[1].hand.cards, std::vector<Card*>{a});
  EXPECT_EQ(a->Hidden, 0);  // face down into the opponent's hand is not "hidden"
  DealToEmptySlot(match);   // empty stock: nothing
  EXPECT_EQ(match.slots[2].cards.size(), 0u);
}

}  // namespace

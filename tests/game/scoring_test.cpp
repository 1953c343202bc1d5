/*
 * Puts named cards into piles, runs the scoring functions and checks points, multipliers, levels,
 * awarded sets and the passing of the turn. ComputeScores turns piles, counters and flags into
 * totals. CheckSetBonuses sets those flags, announces a new set and queues a FinishMoveTask, which
 * looks again later. Most cases use a table of their own, but the task works on the global match
 * record, so cases that run it fill that record instead. Announcements and mission markers are
 * caught by replacing hooks.
 */
#include "game/scoring.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/settings.h"
#include "app/tasks.h"
#include "card_fixture.h"
#include "game/hooks.h"
#include "platform/clock.h"

using namespace game;

namespace {

// The test clock's time is kept with the text, which lets a case measure the gap between two
// announcements.
struct Announced {
  std::u16string text;
  int32_t style;
  uint64_t at;
};
std::vector<Announced> g_announced;

void RecordAnnouncement(const std::u16string& text, int32_t style, float, float, float, int32_t,
                        int32_t) {
  g_announced.push_back({text, style, platform::NowMs()});
}

class Scoring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game_test::LoadCommittedCards(); }
  // Tasks, announcements, hooks and the global record outlive a case, so each one starts from a
  // cleared state. Without this a task left waiting would spoil the task counts.
  void SetUp() override {
    platform::SetTestClock(10000);
    app::FreeTask(-1);
    g_announced.clear();
    Hooks().showAnnouncement = RecordAnnouncement;
    app::ClientState.TutorialStep = 0;
    Match() = MatchState{};  // some cases run on the global record
  }
  void TearDown() override {
    app::FreeTask(-1);
    Match() = MatchState{};  // its piles may point at this test's cards
  }
  void PutAll(Pile& pile, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) t.Put(pile, name);
  }
  int32_t Multiplier(int32_t item, int player = 0) { return t.side(player).multipliers[item]; }
  game_test::TestTable t;
};

// King sets score by flag, not by pile: three flags give 9 with just two kings held. Cards past
// the fourth add one each, so five kings with one set give 3 + 1 and six officers with the golden
// set 5 + 2. Soldiers score the part of their Valence sum above 9: nine cards of 1 give 0, but 2 +
// 2 + 6 = 10 gives 1. Two death kisses score nothing, three score 3.
TEST_F(Scoring, PointItems) {
  const struct {
    std::initializer_list<const char16_t*> soldiers, heroes, officers, kings;
    int32_t flags, attacks, deathKisses;
    std::array<int32_t, Point_COUNT> expected;  // heroes officers kings soldiers attacks dk 4cv
  } rows[] = {
      {{}, {u"1H", u"3H"}, {}, {}, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
      {{}, {u"1H", u"3H", u"8H"}, {}, {}, 0, 0, 0, {3, 0, 0, 0, 0, 0, 0}},
      {{}, {u"1H", u"3H", u"8H", u"11H", u"12H"}, {}, {}, FlagFiveHeroes, 0, 0, {15, 0, 0, 0, 0, 0, 0}},
      {{u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}, {}, {}, {}, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
      {{u"11xx", u"12xx", u"3", u"4", u"5", u"6", u"7", u"8"}, {}, {}, {}, 0, 0, 0, {0, 0, 0, 1, 0, 0, 0}},
      {{}, {}, {}, {u"1K", u"2K", u"3K"}, FlagRedKings, 0, 0, {0, 0, 3, 0, 0, 0, 0}},
      {{}, {}, {}, {u"1K", u"2K", u"3K", u"4K"}, FlagRedKings, 0, 0, {0, 0, 3, 0, 0, 0, 0}},
      {{}, {}, {}, {u"1K", u"2K", u"3K", u"4K", u"12K"}, FlagRedKings, 0, 0, {0, 0, 4, 0, 0, 0, 0}},
      {{}, {}, {}, {u"1K", u"4K"}, FlagRedKings | FlagGreenKings | FlagBlueKings, 0, 0, {0, 0, 9, 0, 0, 0, 0}},
      {{}, {}, {u"2O", u"4O", u"8O", u"5O"}, {}, FlagGoldenOfficers, 0, 0, {0, 5, 0, 0, 0, 0, 0}},
      {{}, {}, {u"2O", u"4O", u"8O", u"5O", u"6O", u"7O"}, {}, FlagGoldenOfficers, 0, 0, {0, 7, 0, 0, 0, 0, 0}},
      {{}, {}, {}, {}, FlagFourCardVictory, 2, 2, {0, 0, 0, 0, 2, 0, 4}},
      {{}, {}, {}, {}, 0, 0, 3, {0, 0, 0, 0, 0, 3, 0}},
  };
  for (size_t r = 0; r < std::size(rows); ++r) {
    // Clearing the cards leaves stale pointers in the piles, so these are emptied before anything
    // reads them. The loop starts at 1 because no row puts cards into the hand.
    t.cards.clear();
    PlayerSide& side = t.side(0);
    for (int k = 1; k <= 4; ++k) SidePile(side, k).cards.clear();
    PutAll(side.soldiers, rows[r].soldiers);
    PutAll(side.heroes, rows[r].heroes);
    PutAll(side.officers, rows[r].officers);
    PutAll(side.kings, rows[r].kings);
    side.flags = rows[r].flags;
    side.attacks = rows[r].attacks;
    side.DeathKissCount = rows[r].deathKisses;
    ComputeScores(t.match, 0);
    EXPECT_EQ(side.points, rows[r].expected) << "row " << r;
    int32_t sum = 0;
    for (int32_t p : rows[r].expected) sum += p;
    EXPECT_EQ(side.totalPoints, sum) << "row " << r;
  }
}

TEST_F(Scoring, Multipliers) {
  // Attacks: 0, 1, 2 give 1; 3 gives 2; 4 gives 4. Smash: 2 to the power of the count.
  const std::pair<int32_t, int32_t> attacks[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 4}};
  for (auto [count, expected] : attacks) {
    t.side(0).attacks = count;
    ComputeScores(t.match, 0);
    EXPECT_EQ(Multiplier(MultiplierAttacks), expected) << count;
  }
  // Attacks go back to a factor of 1, so the product below is 8 * 2 * 3 = 48. The mission factor
  // joins it once its flag is set.
  t.side(0).attacks = 0;
  t.side(0).smashCount = 3;
  t.side(0).flags = FlagOfficerPower;
  t.match.missionFactor = 3.0f;
  ComputeScores(t.match, 0);
  EXPECT_EQ(Multiplier(MultiplierSmash), 8);
  EXPECT_EQ(Multiplier(MultiplierOfficerPower), 2);
  EXPECT_EQ(Multiplier(MultiplierMission), 1);  // mission not complete
  t.side(0).flags |= FlagMissionComplete;
  ComputeScores(t.match, 0);
  EXPECT_EQ(Multiplier(MultiplierMission), 3);
  EXPECT_EQ(t.side(0).totalMultiplier, 8 * 2 * 3);
}

TEST_F(Scoring, EndOfMatchMultipliersOnlyWhenFinal) {
  // The opponent holds no hero, soldiers worth 7 and made an attack.
  PutAll(t.side(1).soldiers, {u"11xx", u"12xx", u"1", u"2", u"3"});
  t.side(1).attacks = 1;
  ComputeScores(t.match, 0);
  EXPECT_EQ(t.side(0).totalMultiplier, 1);
  // No heroes, a soldier sum of 2 + 2 + 1 + 1 + 1 = 7 and an attack by the opponent now double the
  // result one after another. Once a hero and an eighth soldier point are added, just the 2 for
  // the attack remains.
  ComputeScores(t.match, 1);
  EXPECT_EQ(Multiplier(MultiplierNoHeroes), 2);
  EXPECT_EQ(Multiplier(MultiplierFewSoldiers), 2);
  EXPECT_EQ(Multiplier(MultiplierAttacked), 2);
  t.Put(t.side(1).heroes, u"1H");
  t.Put(t.side(1).soldiers, u"4");  // sum 8
  ComputeScores(t.match, 1);
  EXPECT_EQ(t.side(0).totalMultiplier, 2);
  // A 4-card victory drops the two multipliers that judge the opponent's piles.
  t.side(1).heroes.cards.clear();
  t.side(0).flags = FlagFourCardVictory;
  ComputeScores(t.match, 1);
  EXPECT_EQ(Multiplier(MultiplierNoHeroes), 1);
  EXPECT_EQ(t.side(0).previousTotal, 0);
  EXPECT_EQ(t.side(0).totalPoints, 4);
}

// A threshold belongs to the level it opens: 199 is still level 1 and 200 is level 2. Results stay
// within 1 and 99, even at the ends of the 64-bit range.
TEST(Levels, Thresholds) {
  const std::pair<int64_t, int32_t> rows[] = {
      {-5, 1},   {0, 1},    {199, 1},  {200, 2},  {499, 2},          {500, 3},
      {999, 3},  {1000, 4}, {1800, 5}, {3000, 6}, {4700, 7},         {10000, 9},
      {int64_t{1} << 40, 99}, {INT64_MAX, 99}, {INT64_MIN, 1}};
  for (auto [experience, level] : rows) EXPECT_EQ(LevelFromExperience(experience), level) << experience;
}

// A return of 0 means that something was awarded and another check is queued; 1 means that nothing
// new was found and the move is done. The flag set by the award is what stops a second one.
TEST_F(Scoring, SetAwardedOnceAndAnnounced) {
  PutAll(t.side(0).kings, {u"1K", u"2K", u"3K"});
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 0);
  EXPECT_EQ(t.side(0).flags & FlagRedKings, FlagRedKings);
  ASSERT_EQ(g_announced.size(), 1u);
  EXPECT_EQ(g_announced[0].text, u"red kings");  // untranslated without a language file
  EXPECT_EQ(g_announced[0].style, FlagRedKings);
  EXPECT_EQ(app::CountTasks(), 1);               // the next FinishMoveTask
  app::FreeTask(-1);
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 1);     // already awarded: the move is complete
  EXPECT_EQ(g_announced.size(), 1u);
  EXPECT_EQ(t.side(0).points[PointKings], 3);
}

TEST_F(Scoring, SetBlockedWhenBothHoldOneOfItsCards) {
  t.Put(t.side(0).kings, u"1K");
  t.Put(t.side(1).kings, u"2K");
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 1);
  EXPECT_EQ(t.match.BlockedSets, FlagRedKings);
  t.side(1).kings.cards.clear();  // the bit stays for the match
  // Side 0 now holds all three red kings, yet the blocked bit still prevents the award.
  PutAll(t.side(0).kings, {u"2K", u"3K"});
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 1);
  EXPECT_EQ(t.side(0).flags & FlagRedKings, 0);
  EXPECT_TRUE(g_announced.empty());
}

// Three sets are one card short: six officers of seven, four heroes of five and two green kings of
// three. Adding 2O makes the seventh officer.
TEST_F(Scoring, OfficerPowerAndAlmostCompleteBits) {
  PutAll(t.side(0).officers, {u"5O", u"6O", u"7O", u"9Oxx", u"10O", u"12O"});
  PutAll(t.side(0).heroes, {u"1H", u"3H", u"8H", u"11H"});
  PutAll(t.side(0).kings, {u"4K", u"5K"});
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 1);
  EXPECT_EQ(t.side(0).flags, 0);
  EXPECT_EQ(t.side(0).almostComplete, AlmostOfficerPower | AlmostFiveHeroes | AlmostGreenKings);
  t.Put(t.side(0).officers, u"2O");
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 0);
  EXPECT_EQ(t.side(0).flags, FlagOfficerPower);
  EXPECT_EQ(g_announced.back().text, u"officer power");
}

TEST_F(Scoring, TwoSetsAreAnnouncedOneAfterTheOther) {
  PutAll(t.side(0).kings, {u"1K", u"2K", u"3K", u"6K", u"9K", u"10K"});
  // FinishMoveTask reads the global match record.
  MatchState& match = Match();
  match.slots.assign(kSlotCount, Pile{});
  // Copies pointers only. The cards still belong to t, so the pile is cleared again at the end of
  // the case.
  match.sides[0].kings.cards = t.side(0).kings.cards;
  EXPECT_EQ(CheckSetBonuses(match, 0), 0);
  // The red kings are awarded at 10000 and the queued check finds the blue kings at 12500. Steps
  // of 100 ms meet that time exactly, and running to 16000 leaves room for a last check that
  // awards nothing and queues no more.
  for (uint64_t now = 10000; now <= 16000; now += 100) {
    platform::SetTestClock(now);
    app::RunDueTasks();
  }
  ASSERT_EQ(g_announced.size(), 2u);
  EXPECT_EQ(g_announced[0].text, u"red kings");
  EXPECT_EQ(g_announced[1].text, u"blue kings");
  EXPECT_EQ(g_announced[1].at - g_announced[0].at, 2500u);
  EXPECT_EQ(match.sides[0].flags, FlagRedKings | FlagBlueKings);
  EXPECT_EQ(match.sides[0].points[PointKings], 3 + 3 + 2);  // two sets, six kings
  EXPECT_EQ(app::CountTasks(), 0);
  match.sides[0].kings.cards.clear();
}

// All slots are empty while the stock still holds a card, which earns the bonus; its flag then
// prevents a repeat.
TEST_F(Scoring, ClearingBonusOncePerMoveWhileStockHoldsCards) {
  t.Put(t.match.stock, u"5");
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 0);
  EXPECT_EQ(g_announced.back().text, u"Abräumbonus");
  EXPECT_EQ(t.side(0).flags, FlagClearingBonus);
  app::FreeTask(-1);
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 1);
  t.match.stock.cards.clear();
  EXPECT_EQ(CheckSetBonuses(t.match, 1), 1);  // empty stock: no bonus
}

TEST_F(Scoring, MissionMarksAndCompletes) {
  std::vector<std::pair<int32_t, int32_t>> marks;
  // The hook's lambda captures nothing, so it reaches the local vector through this static
  // pointer. The hook is replaced at the end because the vector goes away with the case.
  static std::vector<std::pair<int32_t, int32_t>>* sink;
  sink = &marks;
  Hooks().setControlImage = [](int32_t control, int32_t image) { sink->push_back({control, image}); };
  Card* hero = t.Put(t.side(0).heroes, u"1H");
  Card* king = t.Put(t.side(1).kings, u"9K");
  t.match.missionCards = {hero->id, 99, king->id};
  t.match.missionFactor = 2.0f;
  // A mission card at index i is marked on control 101 + i, with image 5 for side 0 and 6 for side
  // 1. Side 0 holds just the first card, so the count is 1 and control 101 is marked.
  EXPECT_EQ(CheckMission(t.match, 0), 1);
  EXPECT_EQ(marks, (std::vector<std::pair<int32_t, int32_t>>{{101, 5}}));
  marks.clear();
  EXPECT_EQ(CheckSetBonuses(t.match, 0), 1);
  EXPECT_EQ(t.side(0).almostComplete & AlmostMission, AlmostMission);
  EXPECT_EQ(t.match.BlockedSets & FlagMissionComplete, FlagMissionComplete);  // both hold one
  EXPECT_EQ(marks.back(), (std::pair<int32_t, int32_t>{103, 6}));
  t.match.missionCards = {hero->id};
  EXPECT_EQ(CheckMission(t.match, 0), 1);
  EXPECT_EQ(t.side(0).flags & FlagMissionComplete, FlagMissionComplete);
  EXPECT_EQ(CheckMission(t.match, 0), 0);  // complete: not counted again

  // More cards than the window has markers (the count comes from the server): markers stop at
  // control 104, the count and the completion still take every card.
  t.side(1).flags = 0;
  // List entries are counted, not distinct cards, so one king listed six times gives 6.
  t.match.missionCards.assign(6, king->id);
  marks.clear();
  EXPECT_EQ(CheckMission(t.match, 1), 6);
  EXPECT_EQ(marks, (std::vector<std::pair<int32_t, int32_t>>{{101, 6}, {102, 6}, {103, 6}, {104, 6}}));
  EXPECT_EQ(t.side(1).flags & FlagMissionComplete, FlagMissionComplete);
  Hooks().setControlImage = [](int32_t, int32_t) {};
}

TEST_F(Scoring, FinishMovePassesTheTurnOnlyInTheTutorialOutsideHeldSteps) {
  MatchState& match = Match();
  match.slots.assign(kSlotCount, Pile{});
  const std::pair<int32_t, bool> steps[] = {{0, false}, {4, false}, {5, true}, {11, false}, {17, true}};
  for (auto [step, passes] : steps) {
    // Both match fields are set anew for each step, because a passing step changes them. Steps 5
    // and 17 hand the move from side 1 to side 0; steps 0, 4 and 11 leave both fields as they
    // were.
    app::ClientState.TutorialStep = step;
    match.playerToMove = 1;
    match.TableState = TableStateNone;
    int32_t task = app::CreateTask(-1, FinishMoveTask, app::kTaskDeferred, 0, app::kTaskFromNow);
    app::SendTaskValue(task, 1);
    app::RunDueTasks();
    EXPECT_EQ(match.playerToMove, passes ? 0 : 1) << step;
    EXPECT_EQ(match.TableState, passes ? TableStateWaitForHandCard : TableStateNone) << step;
  }
}

}  // namespace

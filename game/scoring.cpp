/*
 * Settles a move: grants completed sets, the mission and the clearing bonus, recomputes the scores
 * and passes the turn. FinishMoveTask calls CheckSetBonuses, which announces at most one bonus per
 * pass and then schedules FinishMoveTask again; the flag it sets keeps the next pass from granting
 * the same bonus. Once a pass finds nothing new, ComputeScores rebuilds both sides' totals from
 * piles, flags and counters, and the turn can move on.
 */
#include "game/scoring.h"

#include <algorithm>
#include <climits>

#include "app/language.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "app/tasks.h"
#include "game/hooks.h"
#include "game/piles.h"
#include "script/conversions.h"

namespace game {

int32_t LevelFromExperience(int64_t experience) {
  int64_t threshold = 200, step = 200;
  for (int32_t level = 1; level <= 98; ++level) {
    if (experience < threshold) return level;
    // The step grows by 100, then 200, then 300, so the thresholds run 200, 500, 1000, 1800. An
    // experience of 500 is level 3, anything below 200 level 1.
    step += level * 100;
    threshold += step;
  }
  return 99;
}

namespace {

int32_t PowerOfTwo(int32_t exponent) {
  // Counters stay small in a match; the cap keeps a corrupt counter from overflowing.
  if (exponent <= 0) return 1;
  return exponent >= 30 ? (1 << 30) : (1 << exponent);
}

constexpr int32_t kAnnounceMs = 2500;
constexpr int32_t kStepMs = 400;
constexpr int32_t kMissionMarkerFirst = 101;  // marker image controls of the mission window
constexpr size_t kMissionMarkers = 4;         // 101..104; the server's card count is not trusted
constexpr int32_t kMarkerLocal = 5, kMarkerOpponent = 6;  // images "Cards/Down.png", "Cards/Up.png"

struct SetAward {
  int32_t bit;        // flag, BlockedSets and almost complete bit
  int32_t pile;       // SidePile index: 2 heroes, 3 officers, 4 kings
  int32_t mask;
  int32_t award;      // count that completes the set (officer power: at least)
  int32_t almost;     // count one short of it
  int32_t speech;
  const char16_t* key;
};

// Rows are tried from top to bottom and a pass stops at the first completed one, so two sets
// finished by one move are announced one after the other.
constexpr SetAward kAwards[] = {
    {FlagRedKings, 4, 0xF001, 3, 2, app::SoundHellfire, u"red kings"},
    {FlagGreenKings, 4, 0xF002, 3, 2, app::SoundPoison, u"green kings"},
    {FlagBlueKings, 4, 0xF004, 3, 2, app::SoundFlash, u"blue kings"},
    {FlagGoldenOfficers, 3, 0xF008, 3, 2, app::SoundGoldenIllusion, u"golden officers"},
    {FlagOfficerPower, 3, kMaskAllCards, 7, 6, app::SoundOfficerPower, u"officer power"},
    {FlagFiveHeroes, 2, kMaskAllCards, 5, 4, app::SoundFiveHeros, u"five heroes"},
};

// Pile 0, the hand, is left out: a mission card counts only once it lies in one of the player's
// other piles.
bool HoldsId(PlayerSide& side, int32_t id) {
  for (int32_t k = 1; k <= 4; ++k)  // soldiers, heroes, officers, kings
    for (const Card* card : SidePile(side, k).cards)
      if (card->id == id) return true;
  return false;
}

void ScheduleFinishMove(int32_t player, int32_t delay) {
  int32_t task = app::CreateTask(-1, FinishMoveTask, app::kTaskDeferred, delay, app::kTaskAfterLast);
  app::SendTaskValue(task, player);
}

}  // namespace

void FinishMoveTask(int32_t task) {
  // Read before FreeTask, because the value belongs to the task.
  const int32_t player = app::ReceiveTaskValue(task, 0, 0);
  app::FreeTask(task);
  if (player != 0 && player != 1) return;  // a value that names no player
  MatchState& match = Match();
  // On 0 another FinishMoveTask is already scheduled. Passing the turn here as well would flip
  // playerToMove twice.
  if (CheckSetBonuses(match, player) != 1) return;
  const int32_t step = app::ClientState.TutorialStep;
  // Offline the turn passes here, except at the steps where the tutorial itself moves on.
  constexpr int32_t kHeldSteps[] = {1, 2, 3, 4, 11, 13, 16};
  if (step == 0 || std::find(std::begin(kHeldSteps), std::end(kHeldSteps), step) != std::end(kHeldSteps))
    return;
  match.playerToMove = 1 - match.playerToMove;
  match.TableState = TableStateWaitForHandCard;
}

int32_t CheckSetBonuses(MatchState& match, int32_t player) {
  PlayerSide& side = match.sides[player & 1];
  PlayerSide& other = match.sides[(player & 1) ^ 1];

  // One red king on each side is enough to block the red kings. Bits are only added here, so a
  // block lasts until BlockedSets is reset elsewhere.
  auto both = [&](int32_t k, int32_t mask, int32_t atLeast) {
    return CountPileCards(SidePile(side, k), mask, -1) >= atLeast &&
           CountPileCards(SidePile(other, k), mask, -1) >= atLeast;
  };
  if (both(4, 0xF001, 1)) match.BlockedSets |= FlagRedKings;
  if (both(4, 0xF002, 1)) match.BlockedSets |= FlagGreenKings;
  if (both(4, 0xF004, 1)) match.BlockedSets |= FlagBlueKings;
  if (both(3, 0xF008, 1)) match.BlockedSets |= FlagGoldenOfficers;
  if (both(3, kMaskAllCards, 3)) match.BlockedSets |= FlagOfficerPower;
  if (both(2, kMaskAllCards, 1)) match.BlockedSets |= FlagFiveHeroes;

  if (CheckMission(match, player) > 0) {
    side.almostComplete |= AlmostMission;
    if (CheckMission(match, 1 - (player & 1)) > 0) match.BlockedSets |= FlagMissionComplete;
  }
  if (side.smashCount > 0) side.flags |= FlagSmash;

  for (const SetAward& set : kAwards) {
    // This skip ends the chain of rescheduled passes: a set granted in an earlier pass, or blocked
    // above, is not examined again.
    if ((match.BlockedSets | side.flags) & set.bit) continue;
    const int32_t count = CountPileCards(SidePile(side, set.pile), set.mask, -1);
    const bool complete = set.bit == FlagOfficerPower ? count >= set.award : count == set.award;
    if (complete) {
      side.flags |= set.bit;
      app::PlaySoundEffect(set.speech);
      Hooks().showAnnouncement(app::TranslateText(set.key), set.bit, 1.0f, -1.0f, -1.0f,
                               kAnnounceMs, 0);
      ScheduleFinishMove(player, kAnnounceMs);
      return 0;
    }
    if (count == set.almost) side.almostComplete |= set.bit;
  }

  bool tableEmpty = true;
  for (const Pile& slot : match.slots) tableEmpty = tableEmpty && slot.cards.empty();
  // Reached only when this pass granted no set. The stock must still hold cards, so emptying the
  // table after the last draw earns nothing, and the flag prevents a second bonus in the
  // rescheduled pass.
  if (tableEmpty && !match.stock.cards.empty() && !(side.flags & FlagClearingBonus)) {
    side.flags |= FlagClearingBonus;
    app::PlaySoundEffect(app::SoundCleanDeck);
    Hooks().showAnnouncement(u"Abräumbonus", 0, 1.0f, -1.0f, -1.0f, kAnnounceMs, 0);
    if (Hooks().takeSoldiersTask) {
      int32_t task = app::CreateTask(-1, Hooks().takeSoldiersTask, app::kTaskDeferred, kAnnounceMs,
                                     app::kTaskAfterLast);
      app::SendTaskValue(task, player);
      app::SendTaskValue(task, 1);
      ScheduleFinishMove(player, kStepMs);
    } else {
      // Without the steal there is one task instead of two, so it carries both waits itself: 2500
      // + 400 = 2900 ms.
      ScheduleFinishMove(player, kAnnounceMs + kStepMs);
    }
    return 0;
  }

  ComputeScores(match, 0);
  return 1;
}

int32_t CheckMission(MatchState& match, int32_t player) {
  PlayerSide& side = match.sides[player & 1];
  // An empty list has to stop here: the count of 0 would equal its size and complete the mission.
  if ((side.flags & FlagMissionComplete) || match.missionCards.empty()) return 0;
  int32_t count = 0;
  for (size_t i = 0; i < match.missionCards.size(); ++i) {
    if (!HoldsId(side, match.missionCards[i])) continue;
    ++count;
    // Mission cards after the fourth get no marker but still count towards completion.
    if (i < kMissionMarkers)
      Hooks().setControlImage(kMissionMarkerFirst + static_cast<int32_t>(i),
                              (player & 1) == 0 ? kMarkerLocal : kMarkerOpponent);
  }
  if (count == static_cast<int32_t>(match.missionCards.size())) side.flags |= FlagMissionComplete;
  return count;
}

void ComputeScores(MatchState& match, int32_t final) {
  for (int32_t p = 0; p < 2; ++p) {
    PlayerSide& side = match.sides[p];
    PlayerSide& other = match.sides[1 - p];
    // A second call with nothing changed in between makes previousTotal equal to totalPoints and
    // loses the gain of the move.
    side.previousTotal = side.totalPoints;

    auto& pts = side.points;
    const int32_t soldierSum = CountPileCards(side.soldiers, kMaskValenceSum, -1);
    const int32_t kings = CountPileCards(side.kings, kMaskAllCards, -1);
    const int32_t officers = CountPileCards(side.officers, kMaskAllCards, -1);
    const int32_t heroes = CountPileCards(side.heroes, kMaskAllCards, -1);
    const bool fourCard = (side.flags & FlagFourCardVictory) != 0;
    pts[PointFourCardVictory] = fourCard ? 4 : 0;
    // A sum of 12 gives 3 points, 9 or less gives none.
    pts[PointSoldiers] = soldierSum > 9 ? soldierSum - 9 : 0;
    pts[PointKings] = 3 * (((side.flags & FlagRedKings) != 0) + ((side.flags & FlagGreenKings) != 0) +
                           ((side.flags & FlagBlueKings) != 0)) +
                      (kings > 4 ? kings - 4 : 0);
    pts[PointOfficers] = ((side.flags & FlagGoldenOfficers) ? 5 : 0) + (officers > 4 ? officers - 4 : 0);
    // Two heroes give 0, three give 3, and five with the flag give 10 + 5 = 15.
    pts[PointHeroes] = ((side.flags & FlagFiveHeroes) ? 10 : 0) + (heroes > 2 ? heroes : 0);
    pts[PointAttacks] = side.attacks;
    pts[PointDeathKisses] = side.DeathKissCount >= 3 ? 3 : 0;

    auto& mul = side.multipliers;
    mul.fill(1);
    // These factors depend on what the other side ends with, so they stay 1 during play. A
    // four-card victory rules out the first two but not the third.
    if (final) {
      if (!fourCard && CountPileCards(other.heroes, kMaskAllCards, -1) == 0) mul[MultiplierNoHeroes] = 2;
      if (!fourCard && CountPileCards(other.soldiers, kMaskValenceSum, -1) <= 7)
        mul[MultiplierFewSoldiers] = 2;
      if (other.attacks > 0) mul[MultiplierAttacked] = 2;
    }
    if (side.flags & FlagOfficerPower) mul[MultiplierOfficerPower] = 2;
    const float m = (side.flags & FlagMissionComplete) ? 1.0f : 0.0f;
    // Gives 1 while the mission is open and missionFactor once it is complete: (3 - 1) * 1 + 1 =
    // 3.
    mul[MultiplierMission] = script::IntegerFromFloat((match.missionFactor - 1.0f) * m + 1.0f);
    mul[MultiplierSmash] = PowerOfTwo(side.smashCount);
    // Three attacks give a factor of 2, four give 4, five give 8.
    if (side.attacks >= 3) mul[MultiplierAttacks] = PowerOfTwo(side.attacks - 2);

    int32_t total = 0;
    for (int32_t item : pts) total += item;
    side.totalPoints = total;
    int64_t product = 1;
    for (int32_t factor : mul) {
      // Both operands fit in 32 bits, so the 64-bit product cannot overflow before it is clamped.
      product *= factor;
      // Never wraps; real matches stay far below the limits.
      product = std::clamp<int64_t>(product, INT32_MIN, INT32_MAX);
    }
    side.totalMultiplier = static_cast<int32_t>(product);
  }
}

}  // namespace game

#include "game/scoring.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/piles.h"

namespace game {

int32_t LevelFromExperience(int64_t experience) {
  int64_t threshold = 200, step = 200;
  for (int32_t level = 1; level <= 98; ++level) {
    if (experience < threshold) return level;
    step += level * 100;
    threshold += step;
  }
  return 99;
}

namespace {

// Nearest integer, halves to even; a value outside the 32-bit range gives INT32_MIN.
int32_t RoundToInt32(float value) {
  double r = std::nearbyint(static_cast<double>(value));
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

int32_t PowerOfTwo(int32_t exponent) {
  // Counters stay small in a match; the cap keeps a corrupt counter from overflowing.
  if (exponent <= 0) return 1;
  return exponent >= 30 ? (1 << 30) : (1 << exponent);
}

}  // namespace

void ComputeScores(MatchState& match, int32_t final) {
  for (int32_t p = 0; p < 2; ++p) {
    PlayerSide& side = match.sides[p];
    PlayerSide& other = match.sides[1 - p];
    side.previousTotal = side.totalPoints;

    auto& pts = side.points;
    const int32_t soldierSum = CountPileCards(side.soldiers, kMaskValenceSum, -1);
    const int32_t kings = CountPileCards(side.kings, kMaskAllCards, -1);
    const int32_t officers = CountPileCards(side.officers, kMaskAllCards, -1);
    const int32_t heroes = CountPileCards(side.heroes, kMaskAllCards, -1);
    const bool fourCard = (side.flags & FlagFourCardVictory) != 0;
    pts[PointFourCardVictory] = fourCard ? 4 : 0;
    pts[PointSoldiers] = soldierSum > 9 ? soldierSum - 9 : 0;
    pts[PointKings] = 3 * (((side.flags & FlagRedKings) != 0) + ((side.flags & FlagGreenKings) != 0) +
                           ((side.flags & FlagBlueKings) != 0)) +
                      (kings > 4 ? kings - 4 : 0);
    pts[PointOfficers] = ((side.flags & FlagGoldenOfficers) ? 5 : 0) + (officers > 4 ? officers - 4 : 0);
    pts[PointHeroes] = ((side.flags & FlagFiveHeroes) ? 10 : 0) + (heroes > 2 ? heroes : 0);
    pts[PointAttacks] = side.attacks;
    pts[PointDeathKisses] = side.DeathKissCount >= 3 ? 3 : 0;

    auto& mul = side.multipliers;
    mul.fill(1);
    if (final) {
      if (!fourCard && CountPileCards(other.heroes, kMaskAllCards, -1) == 0) mul[MultiplierNoHeroes] = 2;
      if (!fourCard && CountPileCards(other.soldiers, kMaskValenceSum, -1) <= 7)
        mul[MultiplierFewSoldiers] = 2;
      if (other.attacks > 0) mul[MultiplierAttacked] = 2;
    }
    if (side.flags & FlagOfficerPower) mul[MultiplierOfficerPower] = 2;
    const float m = (side.flags & FlagMissionComplete) ? 1.0f : 0.0f;
    mul[MultiplierMission] = RoundToInt32((match.missionFactor - 1.0f) * m + 1.0f);
    mul[MultiplierSmash] = PowerOfTwo(side.smashCount);
    if (side.attacks >= 3) mul[MultiplierAttacks] = PowerOfTwo(side.attacks - 2);

    int32_t total = 0;
    for (int32_t item : pts) total += item;
    side.totalPoints = total;
    int64_t product = 1;
    for (int32_t factor : mul) {
      product *= factor;
      // Never wraps; real matches stay far below the limits.
      product = std::clamp<int64_t>(product, INT32_MIN, INT32_MAX);
    }
    side.totalMultiplier = static_cast<int32_t>(product);
  }
}

}  // namespace game

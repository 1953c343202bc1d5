/*
 * Advances one shared 64-bit state by a multiply and an add, and scrambles the old value into 32
 * bits. RandomInt and RandomFloat draw on the same state, so a draw by one shifts what the other
 * returns next.
 */
#include "platform/random.h"

namespace platform {
namespace {

// PCG32 (XSH RR): small state, good statistics, fully determined by the seed.
uint64_t g_state = 0x853C49E6748FEA9BULL;
constexpr uint64_t kIncrement = 0xDA3E39CB94B95BDBULL;

}  // namespace

void SeedRandom(uint32_t seed) {
  g_state = 0;
  RandomBits();
  g_state += seed;
  RandomBits();
}

uint32_t RandomBits() {
  uint64_t old = g_state;
  g_state = old * 6364136223846793005ULL + kIncrement;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  uint32_t rotation = static_cast<uint32_t>(old >> 59);
  return (xorshifted >> rotation) | (xorshifted << ((32 - rotation) & 31));
}

int32_t RandomInt(int32_t low, int32_t high) {
  if (high <= low) return low;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;   // 2 .. 2^32
  if (span > 0xFFFFFFFFULL) return static_cast<int32_t>(RandomBits());
  // Rejection keeps every value equally likely.
  uint32_t range = static_cast<uint32_t>(span);
  // For a range of 6 the limit is 4294967292 and the top 4 values are redrawn; for a power of two
  // it wraps to 0 and nothing is.
  uint32_t limit = static_cast<uint32_t>(0x100000000ULL - (0x100000000ULL % range));
  uint32_t bits;
  do bits = RandomBits();
  while (limit != 0 && bits >= limit);
  return static_cast<int32_t>(static_cast<int64_t>(low) + bits % range);
}

// 24 bits fit a float exactly, so the largest result stays below 1.
float RandomFloat() { return static_cast<float>(RandomBits() >> 8) * (1.0f / 16777216.0f); }

}  // namespace platform

// The shared seeded pseudo-random generator (main thread only). The same seed gives the same
// sequence; no particular sequence is promised beyond that.
#pragma once

#include <cstdint>

namespace platform {

void SeedRandom(uint32_t seed);               // restarts the sequence
uint32_t RandomBits();                        // next 32 random bits
int32_t RandomInt(int32_t low, int32_t high); // uniform in [low, high]; low when high <= low
float RandomFloat();                          // uniform in [0, 1)

}  // namespace platform

// The program clock: milliseconds since its first query, 64 bits wide. Tests replace it with a
// clock they set, so timed behaviour is checked without sleeping.
#pragma once

#include <cstdint>

namespace platform {

// --- Reading the clock -------------------------------------------------------------------------
uint64_t NowMs();                 // ms since the first call (real clock) or the value tests set

// --- Test clock --------------------------------------------------------------------------------
void SetTestClock(uint64_t ms);   // from now on NowMs() returns ms, on every thread
void UseRealClock();              // back to the real clock (which kept running meanwhile)

// --- Waiting -----------------------------------------------------------------------------------
void SleepMs(uint32_t ms);        // real sleep of the calling thread, whatever clock is in use

}  // namespace platform

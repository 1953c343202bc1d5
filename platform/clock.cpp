/*
 * Serves milliseconds from a steady clock, which changes to the wall clock do not move, unless a
 * test value is switched on.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {
namespace {

std::once_flag g_startOnce;
std::chrono::steady_clock::time_point g_start;
std::atomic<bool> g_useTestClock{false};
std::atomic<uint64_t> g_testClock{0};

}  // namespace

uint64_t NowMs() {
  if (g_useTestClock.load(std::memory_order_acquire)) return g_testClock.load(std::memory_order_acquire);
  std::call_once(g_startOnce, [] { g_start = std::chrono::steady_clock::now(); });
  auto elapsed = std::chrono::steady_clock::now() - g_start;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SetTestClock(uint64_t ms) {
  // The value is stored before the flag, and NowMs loads them in the opposite order, so a thread
  // that sees the flag also sees the value.
  g_testClock.store(ms, std::memory_order_release);
  g_useTestClock.store(true, std::memory_order_release);
}

void UseRealClock() { g_useTestClock.store(false, std::memory_order_release); }

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform

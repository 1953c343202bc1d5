// Threads, recursive mutexes and counting semaphores.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

// --- Threads -----------------------------------------------------------------------------------
// A started thread is a record that its starter must finish with JoinThread or DetachThread,
// which also free the record; nothing else frees it.
struct Thread;
using ThreadProcedure = void (*)(void* argument);

Thread* StartThread(ThreadProcedure procedure, void* argument);  // null when it cannot start
bool ThreadEnded(const Thread* thread);   // true once the procedure has returned (or null)
void JoinThread(Thread* thread);          // waits for the end, frees the record (null: nothing)
void DetachThread(Thread* thread);        // lets it end on its own, frees the record

// --- Locks -------------------------------------------------------------------------------------
using RecursiveMutex = std::recursive_mutex;           // take with std::lock_guard / unique_lock

// Counting semaphore; its count is never negative.
class Semaphore {
 public:
  explicit Semaphore(uint32_t initial = 0) : count_(initial) {}
  void Post();                      // count + 1, wakes one waiter
  void Wait();                      // blocks until the count is above 0, then count - 1
  bool TryWait();                   // count - 1 and true when above 0, else false at once
  bool WaitForMs(uint32_t ms);      // Wait with a bound on real time; false when it ran out

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  uint32_t count_;
};

}  // namespace platform

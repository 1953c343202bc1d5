#include "platform/threads.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>

namespace platform {

// The ended flag is shared with the running thread, so a detached thread may outlive the record.
struct Thread {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> ended;
};

namespace {

void RunThread(std::shared_ptr<std::atomic<bool>> ended, ThreadProcedure procedure, void* argument) {
  procedure(argument);
  ended->store(true, std::memory_order_release);
}

}  // namespace

Thread* StartThread(ThreadProcedure procedure, void* argument) {
  if (!procedure) return nullptr;
  Thread* record = new (std::nothrow) Thread;
  if (!record) return nullptr;
  record->ended = std::make_shared<std::atomic<bool>>(false);
  // std::thread reports a failed start by throwing; the build keeps exceptions for the
  // standard library only, and this is the one place that meets it.
  try {
    record->thread = std::thread(RunThread, record->ended, procedure, argument);
  } catch (...) {
    delete record;
    return nullptr;
  }
  return record;
}

bool ThreadEnded(const Thread* thread) {
  return !thread || thread->ended->load(std::memory_order_acquire);
}

void JoinThread(Thread* thread) {
  if (!thread) return;
  if (thread->thread.joinable()) thread->thread.join();
  delete thread;
}

void DetachThread(Thread* thread) {
  if (!thread) return;
  if (thread->thread.joinable()) thread->thread.detach();
  delete thread;
}

void Semaphore::Post() {
  // Notified under the lock, so a waiter that returns and destroys the semaphore cannot race
  // with the notification.
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
  wake_.notify_one();
}

void Semaphore::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [this] { return count_ > 0; });
  --count_;
}

bool Semaphore::TryWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == 0) return false;
  --count_;
  return true;
}

bool Semaphore::WaitForMs(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

}  // namespace platform

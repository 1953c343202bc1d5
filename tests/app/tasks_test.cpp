// The task scheduler on a clock the test sets; workers are synchronised with latches only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/tasks.h"
#include "platform/clock.h"
#include "platform/threads.h"

using namespace app;

namespace {

std::string g_log;   // deferred procedures run on the main thread only

void Log(int32_t task) {
  g_log += std::to_string(ReceiveTaskValue(task, 0, -1)) + " ";
  FreeTask(task);
}

void LogKeep(int32_t task) { g_log += std::to_string(ReceiveTaskValue(task, 0, -1)) + " "; }

int32_t Deferred(int32_t number, int32_t delay, int32_t relativeTo, int32_t tag,
                 TaskProcedure procedure = Log) {
  int32_t task = CreateTask(number, procedure, kTaskDeferred, delay, relativeTo);
  SendTaskValue(task, tag);
  return task;
}

class TasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetTestClock(1000);
    g_log.clear();
  }
  void TearDown() override {
    FreeTask(-1);
    platform::UseRealClock();
  }
  void RunAt(uint64_t ms) {
    platform::SetTestClock(ms);
    RunDueTasks();
  }
};

}  // namespace

TEST_F(TasksTest, ChainAfterLastAndEqualTimesInCreationOrder) {
  Deferred(-1, 400, kTaskAfterLast, 1);
  Deferred(-1, 400, kTaskAfterLast, 2);
  Deferred(-1, 400, kTaskAfterLast, 3);        // due 1400, 1800, 2200
  Deferred(-1, 800, kTaskFromNow, 4);          // 1800, after task 2
  Deferred(-1, 100, kTaskFromNow, 5);          // earlier than all: goes to the front
  RunAt(1399);
  EXPECT_EQ(g_log, "5 ");
  RunAt(1400);
  EXPECT_EQ(g_log, "5 1 ");
  RunAt(1800);
  EXPECT_EQ(g_log, "5 1 2 4 ");
  EXPECT_EQ(CountTasks(), 1);
  RunAt(5000);
  EXPECT_EQ(g_log, "5 1 2 4 3 ");
  EXPECT_EQ(CountTasks(), 0);
  // After a named task; one that names nothing counts from now.
  int32_t a = Deferred(-1, 300, kTaskFromNow, 6);
  Deferred(-1, 10, a, 7);
  Deferred(-1, 10, 99, 8);
  RunAt(5010);
  RunAt(5310);
  EXPECT_EQ(g_log, "5 1 2 4 3 8 6 7 ");
}

TEST_F(TasksTest, DueTimesAreWiderThan32Bits) {
  platform::SetTestClock((1ULL << 32) - 100);  // 49.7 days: a 32-bit due time would wrap
  Deferred(-1, 200, kTaskFromNow, 1);
  Deferred(-1, 100, kTaskFromNow, 2);
  RunAt((1ULL << 32) - 1);
  EXPECT_EQ(g_log, "");
  RunAt((1ULL << 32) + 100);
  EXPECT_EQ(g_log, "2 1 ");
}

namespace {

int32_t g_victim = 0;

// Frees a later task, creates one due at once (runs in the same tick) and one not yet due.
void Reshape(int32_t task) {
  g_log += "R ";
  FreeTask(g_victim);
  Deferred(-1, 0, kTaskFromNow, 8);
  Deferred(-1, 50, kTaskFromNow, 9);
  FreeTask(task);
}

}  // namespace

TEST_F(TasksTest, ProcedureCreatesAndFreesDuringTheTick) {
  CreateTask(-1, Reshape, kTaskDeferred, 10, kTaskFromNow);
  g_victim = Deferred(-1, 20, kTaskFromNow, 1);
  Deferred(-1, 20, kTaskFromNow, 2);
  RunAt(1020);
  EXPECT_EQ(g_log, "R 2 8 ");   // 8 is due at once, placed after the equal 2
  RunAt(1070);
  EXPECT_EQ(g_log, "R 2 8 9 ");
  // A procedure that keeps its task runs once, then reads as finished.
  int32_t kept = Deferred(-1, 0, kTaskFromNow, 3, LogKeep);
  EXPECT_EQ(IsTaskFinished(kept), 0);
  RunAt(1070);
  RunAt(2000);
  EXPECT_EQ(g_log, "R 2 8 9 3 ");
  EXPECT_EQ(IsTaskFinished(kept), 1);
  EXPECT_EQ(CountTasks(), 1);
}

TEST_F(TasksTest, NumbersHandlesAndMessages) {
  int32_t old = Deferred(5, 100, kTaskFromNow, 1);
  int32_t replacement = Deferred(5, 100, kTaskAfterLast, 2);   // after the old one, which it frees
  EXPECT_EQ(FindTask(old), 0);
  EXPECT_EQ(FindTask(5), replacement);
  EXPECT_EQ(CountTasks(), 1);
  RunAt(1199);
  EXPECT_EQ(g_log, "");
  RunAt(1200);
  EXPECT_EQ(g_log, "2 ");
  EXPECT_EQ(CreateTask(70000, Log, kTaskDeferred, 0, kTaskFromNow), 0);
  EXPECT_EQ(CreateTask(-2, Log, kTaskDeferred, 0, kTaskFromNow), 0);
  EXPECT_EQ(CountTasks(), 0);
  // Values and texts share one queue; stale handles and unused numbers do nothing.
  int32_t t = CreateTask(-1, Log, kTaskDeferred, 100, kTaskFromNow);
  SendTaskString(t, u"name");
  SendTaskValue(t, 9);
  EXPECT_EQ(ReceiveTaskValue(t, 0, -1), 0);
  EXPECT_EQ(ReceiveTaskString(t, kTaskWait, u"-"), u"");
  EXPECT_EQ(ReceiveTaskValue(t, kTaskWait, -1), -1);   // a deferred queue never blocks
  EXPECT_EQ(FindTask(-1), t);
  FreeTask(t);
  SendTaskValue(t, 1);
  EXPECT_EQ(ReceiveTaskValue(t, 0, 7), 7);
  EXPECT_EQ(TaskStopRequested(t), 0);
  EXPECT_EQ(IsTaskFinished(123), 0);
  EXPECT_EQ(FindTask(-1), 0);
}

namespace {

struct Latches {
  platform::Semaphore release;     // the test lets the worker end
  platform::Semaphore taken;       // the worker has taken its parameter
};
Latches* g_latches = nullptr;
std::atomic<int32_t> g_watched{0};      // the worker whose view of the stop flag is kept
std::atomic<int32_t> g_stopSeen{-1};

void HeldWorker(int32_t task) {
  g_latches->release.Wait();
  if (task == g_watched) g_stopSeen = TaskStopRequested(task);
}

void EchoWorker(int32_t task) {
  int32_t value = ReceiveTaskValue(task, kTaskWait, -1);   // blocks until the creator sends
  std::u16string text = ReceiveTaskString(task, kTaskWait, u"");
  g_latches->taken.Post();
  SendTaskValue(task, value * 2);
  SendTaskString(task, text + u"!");
}

// Runs ticks until the worker's record is gone; bounded, and no sleeping on the test's side.
bool RemovedWithin(int32_t task, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    RunDueTasks();
    if (TaskStopRequested(task) == 0) return true;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace

TEST_F(TasksTest, RunningWorkerFreedIsOnlyFlaggedThenRemoved) {
  Latches latches;
  g_latches = &latches;
  int32_t worker = CreateTask(5, HeldWorker, kTaskThread, 0, kTaskFromNow);
  ASSERT_NE(worker, 0);
  g_watched = worker;
  EXPECT_EQ(CountTasks(), 1);
  EXPECT_EQ(IsTaskFinished(5), 0);
  EXPECT_EQ(ReceiveTaskValue(5, 0, 7), 7);   // empty worker queue: default at once
  FreeTask(5);
  EXPECT_EQ(FindTask(5), 0);
  EXPECT_EQ(IsTaskFinished(5), 0);
  EXPECT_EQ(CountTasks(), 0);
  EXPECT_EQ(TaskStopRequested(worker), 1);
  RunDueTasks();                              // still running: stays
  EXPECT_EQ(TaskStopRequested(worker), 1);
  int32_t next = CreateTask(5, HeldWorker, kTaskThread, 0, kTaskFromNow);   // the number is free again
  EXPECT_NE(next, worker);
  EXPECT_EQ(FindTask(5), next);
  latches.release.Post();
  latches.release.Post();
  EXPECT_TRUE(RemovedWithin(worker, std::chrono::seconds(20)));
  EXPECT_EQ(g_stopSeen, 1);                  // the worker saw its cancellation
  EXPECT_EQ(FindTask(5), next);               // the new task 5 is untouched
  FreeTask(-1);
  EXPECT_TRUE(RemovedWithin(next, std::chrono::seconds(20)));
  g_latches = nullptr;
}

TEST_F(TasksTest, WaitingReceivesOnAWorkersQueue) {
  Latches latches;
  g_latches = &latches;
  int32_t worker = CreateTask(6, EchoWorker, kTaskThread, 0, kTaskFromNow);
  ASSERT_NE(worker, 0);
  SendTaskValue(6, 21);
  SendTaskString(6, u"hi");
  latches.taken.Wait();                       // the parameters are the worker's now
  EXPECT_EQ(ReceiveTaskValue(6, kTaskWait, -1), 42);
  EXPECT_EQ(ReceiveTaskString(6, kTaskWait, u""), u"hi!");
  while (!IsTaskFinished(6)) std::this_thread::yield();
  EXPECT_EQ(IsTaskFinished(6), 1);
  EXPECT_EQ(CountTasks(), 1);                 // ended but not freed: still counted
  FreeTask(6);                                // ended: removed at once
  EXPECT_EQ(TaskStopRequested(worker), 0);
  EXPECT_EQ(CountTasks(), 0);
  g_latches = nullptr;
}

namespace {

void SignalWorker(int32_t) { g_latches->taken.Post(); }

}  // namespace

TEST_F(TasksTest, DelayedWorkerStartsAtItsDueTimeOrNotAtAll) {
  Latches latches;
  g_latches = &latches;
  int32_t late = CreateTask(-1, SignalWorker, kTaskThread, 500, kTaskFromNow);
  int32_t cancelled = CreateTask(-1, SignalWorker, kTaskThread, 500, kTaskFromNow);
  ASSERT_NE(late, 0);
  EXPECT_FALSE(latches.taken.TryWait());      // the clock stands at 1000: nothing may run
  EXPECT_EQ(IsTaskFinished(late), 0);
  FreeTask(cancelled);
  platform::SetTestClock(1500);
  latches.taken.Wait();                        // the late one runs
  EXPECT_TRUE(RemovedWithin(cancelled, std::chrono::seconds(20)));
  EXPECT_FALSE(latches.taken.TryWait());      // the cancelled one never ran
  FreeTask(late);
  EXPECT_TRUE(RemovedWithin(late, std::chrono::seconds(20)));   // done with the latches
  g_latches = nullptr;
}

#include "app/tasks.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/handle_table.h"
#include "platform/threads.h"

namespace app {
namespace {

struct TaskMessage {
  int32_t value = 0;          // 0 for a text message
  std::u16string text;        // empty for a value message
};

struct Task {
  int32_t number = -1;        // 0..65535, or its own handle (anonymous, or freed while running)
  int32_t handle = 0;
  int32_t mode = kTaskDeferred;
  TaskProcedure procedure = nullptr;
  int64_t dueTime = 0;        // ms of the program clock, 64 bits so it never wraps
  std::unique_ptr<platform::RecursiveMutex> mutex;   // worker tasks: guards messages
  std::unique_ptr<platform::Semaphore> semaphore;    // worker tasks: counts messages
  platform::Thread* thread = nullptr;                // worker tasks until freed
  bool done = false;          // a deferred task's procedure has run
  bool stopRequested = false;
  bool freeLater = false;     // freed while its thread still ran
  std::deque<TaskMessage> messages;
};

struct TaskScheduler {
  platform::RecursiveMutex mutex;
  platform::HandleTable<Task> tasks;   // owns the records; numbers name handles
  std::vector<int32_t> order;          // the task list, by handle
};

TaskScheduler& Scheduler() {
  // Built on first use, not at start-up, and never destroyed: a worker may still ask for its
  // stop flag while the program exits.
  static TaskScheduler* scheduler = new TaskScheduler;
  return *scheduler;
}

using Lock = std::lock_guard<platform::RecursiveMutex>;

int64_t Now() { return static_cast<int64_t>(platform::NowMs()); }

// Any task record, stopped ones included (a worker addresses itself by handle after being
// freed). Caller holds the list mutex.
Task* Resolve(int32_t task) { return Scheduler().tasks.Resolve(task); }

// FindTask's rule; caller holds the list mutex.
Task* FindLive(int32_t task) {
  TaskScheduler& s = Scheduler();
  if (task == -1) {
    for (auto it = s.order.rbegin(); it != s.order.rend(); ++it) {
      Task* record = s.tasks.Get(*it);
      if (!record->stopRequested) return record;
    }
    return nullptr;
  }
  Task* record = Resolve(task);
  return record && !record->stopRequested ? record : nullptr;
}

void RemoveFromList(int32_t handle) {
  TaskScheduler& s = Scheduler();
  for (size_t i = 0; i < s.order.size(); ++i) {
    if (s.order[i] == handle) {
      s.order.erase(s.order.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  s.tasks.Free(handle);
}

// FreeTask of one record; returns true when the record was removed. Caller holds the mutex.
bool FreeOne(Task* task) {
  TaskScheduler& s = Scheduler();
  task->stopRequested = true;
  if (platform::IsObjectNumber(task->number)) {
    s.tasks.ClearNumber(task->number);
    task->number = task->handle;
  }
  if (task->mode == kTaskThread && task->thread && !platform::ThreadEnded(task->thread)) {
    task->freeLater = true;   // RunDueTasks removes it once the thread has ended
    return false;
  }
  platform::JoinThread(task->thread);   // ended already: returns at once
  task->thread = nullptr;
  RemoveFromList(task->handle);
  return true;
}

struct ThreadStart {
  int32_t handle;
  TaskProcedure procedure;
  int64_t dueTime;
  bool delayed;
};

// Body of every worker thread: waits for the due time when the task was created with a delay
// (giving up when it is freed meanwhile), then runs the procedure.
void RunWorker(void* argument) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  if (start->delayed) {
    while (Now() < start->dueTime) {
      if (TaskStopRequested(start->handle)) return;
      platform::SleepMs(1);
    }
    if (TaskStopRequested(start->handle)) return;
  }
  start->procedure(start->handle);
}

}  // namespace

int32_t CreateTask(int32_t number, TaskProcedure procedure, int32_t mode, int32_t delay, int32_t relativeTo) {
  if ((number != -1 && !platform::IsObjectNumber(number)) || !procedure ||
      (mode != kTaskDeferred && mode != kTaskThread))
    return 0;
  TaskScheduler& s = Scheduler();
  Lock lock(s.mutex);
  // The relative due time is read first: freeing an old task of the same number below may
  // remove the very task it names.
  const Task* relative = FindLive(relativeTo);
  int64_t dueTime = (relative ? relative->dueTime : Now()) + delay;

  auto record = std::make_unique<Task>();
  Task* task = record.get();
  int32_t handle = s.tasks.Add(std::move(record));
  if (handle == 0) return 0;
  task->handle = handle;
  task->number = number == -1 ? handle : number;
  task->mode = mode;
  task->procedure = procedure;
  task->dueTime = dueTime;
  if (number != -1) {
    if (Task* old = s.tasks.Resolve(number)) FreeOne(old);
    s.tasks.SetNumber(number, handle);
  }

  if (mode == kTaskThread) {
    task->mutex = std::make_unique<platform::RecursiveMutex>();
    task->semaphore = std::make_unique<platform::Semaphore>(0);
    s.order.push_back(handle);
    auto* start = new ThreadStart{handle, procedure, dueTime, delay > 0};
    task->thread = platform::StartThread(RunWorker, start);
    if (!task->thread) {
      delete start;
      RemoveFromList(handle);
      return 0;
    }
    return handle;
  }

  size_t at = 0;
  while (at < s.order.size() && s.tasks.Get(s.order[at])->dueTime <= dueTime) ++at;
  s.order.insert(s.order.begin() + static_cast<std::ptrdiff_t>(at), handle);
  return handle;
}

int32_t FindTask(int32_t task) {
  Lock lock(Scheduler().mutex);
  Task* record = FindLive(task);
  return record ? record->handle : 0;
}

int32_t CountTasks() {
  TaskScheduler& s = Scheduler();
  Lock lock(s.mutex);
  int32_t count = 0;
  for (int32_t handle : s.order)
    if (!s.tasks.Get(handle)->stopRequested) ++count;
  return count;
}

void FreeTask(int32_t task) {
  TaskScheduler& s = Scheduler();
  Lock lock(s.mutex);
  if (task == -1) {
    std::vector<int32_t> all = s.order;
    for (int32_t handle : all)
      if (Task* record = s.tasks.Get(handle)) FreeOne(record);
    return;
  }
  if (Task* record = Resolve(task)) FreeOne(record);
}

int32_t IsTaskFinished(int32_t task) {
  Lock lock(Scheduler().mutex);
  Task* record = FindLive(task);
  if (!record) return 0;
  if (record->mode == kTaskDeferred) return record->done ? 1 : 0;
  return platform::ThreadEnded(record->thread) ? 1 : 0;
}

int32_t TaskStopRequested(int32_t task) {
  Lock lock(Scheduler().mutex);
  Task* record = Resolve(task);
  return record && record->stopRequested ? 1 : 0;
}

namespace {

// The queue and, for a worker task, its lock and counter. The record of a worker cannot go
// away while its thread runs, and only the main thread removes records, so the pointers stay
// valid after the list mutex is released. Null when the task does not exist.
struct Queue {
  Task* task = nullptr;
  platform::RecursiveMutex* mutex = nullptr;
  platform::Semaphore* semaphore = nullptr;
};

Queue QueueOf(int32_t task) {
  Lock lock(Scheduler().mutex);
  Queue queue;
  queue.task = Resolve(task);
  if (queue.task && queue.task->mode == kTaskThread) {
    queue.mutex = queue.task->mutex.get();
    queue.semaphore = queue.task->semaphore.get();
  }
  return queue;
}

void Send(int32_t task, TaskMessage message) {
  Queue queue = QueueOf(task);
  if (!queue.task) return;
  if (!queue.mutex) {
    queue.task->messages.push_back(std::move(message));
    return;
  }
  {
    Lock lock(*queue.mutex);
    queue.task->messages.push_back(std::move(message));
  }
  queue.semaphore->Post();
}

bool Receive(int32_t task, int32_t flags, TaskMessage& out) {
  Queue queue = QueueOf(task);
  if (!queue.task) return false;
  if (!queue.mutex) {
    if (queue.task->messages.empty()) return false;
    out = std::move(queue.task->messages.front());
    queue.task->messages.pop_front();
    return true;
  }
  if (flags & kTaskWait) queue.semaphore->Wait();
  else if (!queue.semaphore->TryWait()) return false;
  Lock lock(*queue.mutex);
  out = std::move(queue.task->messages.front());   // the semaphore counted it
  queue.task->messages.pop_front();
  return true;
}

}  // namespace

void SendTaskValue(int32_t task, int32_t value) { Send(task, TaskMessage{value, {}}); }
void SendTaskString(int32_t task, const std::u16string& text) { Send(task, TaskMessage{0, text}); }

int32_t ReceiveTaskValue(int32_t task, int32_t flags, int32_t defaultValue) {
  TaskMessage message;
  return Receive(task, flags, message) ? message.value : defaultValue;
}

std::u16string ReceiveTaskString(int32_t task, int32_t flags, const std::u16string& defaultText) {
  TaskMessage message;
  return Receive(task, flags, message) ? message.text : defaultText;
}

void RunDueTasks() {
  TaskScheduler& s = Scheduler();
  Lock lock(s.mutex);
  size_t i = 0;
  while (i < s.order.size()) {
    int32_t handle = s.order[i];
    Task* task = s.tasks.Get(handle);
    if (task->freeLater) {
      if (!FreeOne(task)) ++i;
      continue;
    }
    if (task->mode == kTaskDeferred && !task->done && !task->stopRequested && Now() >= task->dueTime) {
      task->procedure(handle);
      if (Task* still = FindLive(handle)) still->done = true;
      i = 0;   // the procedure may have changed the list: walk again from the start
      continue;
    }
    ++i;
  }
}

}  // namespace app

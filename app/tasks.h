// The task scheduler: deferred calls that the main thread makes once they are due, and worker
// threads. Both kinds carry a first-in first-out queue of messages (values and texts share it),
// through which a creator passes parameters and a worker passes back its result.
//
// A task argument is a number 0..65535 or a task handle (65536 or more); one that names no
// task makes every operation do nothing and return its default. Deferred tasks stay sorted by
// due time, equal times in creation order; worker tasks stay where they were appended.
//
// Locks: the task list's recursive mutex guards the list, the numbers and every task's flags,
// and is held while deferred procedures run; each worker task's own mutex guards only its
// queue and is never held together with the list's.
#pragma once

#include <cstdint>
#include <string>

namespace app {

using TaskProcedure = void (*)(int32_t task);   // gets the task's handle

constexpr int32_t kTaskDeferred = 0;      // mode: called on the main thread when due
constexpr int32_t kTaskThread = 1;        // mode: runs on its own thread at once (or after delay)
constexpr int32_t kTaskAfterLast = -1;    // relativeTo: after the last task that is not stopped
constexpr int32_t kTaskFromNow = -65535;  // relativeTo: from now
constexpr int32_t kTaskWait = 1;          // receive flag: block until a message comes (workers)

// --- Creating and finding ----------------------------------------------------------------------
// number -1 (anonymous) or 0..65535 (an existing task of that number is freed first); delay in
// ms, counted from relativeTo's due time when that names a task that is not stopped, else from
// now. Returns the task's handle, or 0 for another number, a mode other than 0 and 1, a null
// procedure or a worker thread that cannot start.
int32_t CreateTask(int32_t number, TaskProcedure procedure, int32_t mode, int32_t delay, int32_t relativeTo);
int32_t FindTask(int32_t task);           // handle of the task if not stopped; -1: the last such task
int32_t CountTasks();                     // tasks that are not stopped, of both kinds
void FreeTask(int32_t task);              // -1: every task; a running worker is only stopped

// --- State -------------------------------------------------------------------------------------
int32_t IsTaskFinished(int32_t task);     // deferred: its procedure ran; worker: its thread ended
int32_t TaskStopRequested(int32_t task);  // 1 once freed while it still exists (workers poll it)

// --- Messages ----------------------------------------------------------------------------------
void SendTaskValue(int32_t task, int32_t value);
void SendTaskString(int32_t task, const std::u16string& text);
// Take the first message (a text message reads as value 0, a value message as ""), or give the
// default when the queue is empty. flags kTaskWait blocks on a worker task's queue until a
// message comes; deferred tasks never block.
int32_t ReceiveTaskValue(int32_t task, int32_t flags, int32_t defaultValue);
std::u16string ReceiveTaskString(int32_t task, int32_t flags, const std::u16string& defaultText);

// --- Per frame ---------------------------------------------------------------------------------
// Runs every deferred task that is due, in list order, until a whole walk finds none; removes
// freed workers whose threads have ended. Procedures may create and free tasks meanwhile.
void RunDueTasks();

}  // namespace app

#pragma once
// The Task Scheduler 1.0 wrapper and the autorun job made with it.

#include <mstask.h>
#include <windows.h>

#include <string>

#include "foundation/com_ref_win.h"
#include "selfupdate/autorun_task.h"

namespace kestrova {

// One per process: initialises COM for its thread and creates the scheduler when a job is first looked
// for, made or deleted (making it starts the system's scheduling service, which costs about a second, and
// COM's libraries are loaded only then: the tray program's start should wait for neither); every call is
// made on the creating thread. A scheduler that cannot be created leaves the wrapper unavailable.
class TaskScheduler {
 public:
  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Creates the scheduler on first use; true once it exists.
  bool available();
  // Opens the job as the current one; true when it has at least one trigger.
  bool TaskExists(const std::string& name);
  // A new job running this executable with `parameters` under the user's account, only while the
  // user is logged on, with one trigger (at log-on, or daily at the given time); true once the
  // trigger was set.
  bool CreateTask(const std::string& name, const std::string& parameters, int startHour, bool atLogon,
                  int startMinute);
  bool DeleteTask(const std::string& name);
  // Saves the current job; -1 when there is none to save.
  HRESULT SaveTask();
  // The job opened last by TaskExists or CreateTask, if any.
  ITask* CurrentTask() const { return current_.get(); }

 private:
  // The scheduler, created at the first call; null when it cannot be had.
  ITaskScheduler* Scheduler();

  bool comReady_ = false;
  bool creationTried_ = false;
  ComRef<ITaskScheduler> scheduler_;
  ComRef<ITask> current_;
};

class SchedulerAutorunTask : public AutorunTask {
 public:
  explicit SchedulerAutorunTask(TaskScheduler& scheduler) : scheduler_(scheduler) {}
  void EnsureAutorunTask() override;
  void RemoveAutorunTask() override;

 private:
  TaskScheduler& scheduler_;
};

}  // namespace kestrova

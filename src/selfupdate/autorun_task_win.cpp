/*
 * Wraps the Task Scheduler 1.0 interfaces to look up, create, save and delete a job by name, and
 * builds the autorun job on them. COM and the scheduler object are set up on the first call that
 * needs them and released in the destructor. TaskExists and CreateTask leave the job they opened
 * in current_, which SaveTask then persists.
 */
#include "selfupdate/autorun_task_win.h"

#include <optional>
#include <utility>

#include "foundation/com_functions_win.h"
#include "foundation/date_time.h"
#include "foundation/environment_win.h"

namespace kestrova {

namespace {

// The scheduler takes names of up to 511 characters; a longer text is not supported.
constexpr int kMaxWideText = 511;

// Converts with the system's ANSI code page; the -1 length makes the count include the terminator,
// which the resize drops. Nothing for over-long text or a failed conversion.
std::optional<std::wstring> Wide(const std::string& text) {
  if (text.size() > static_cast<size_t>(kMaxWideText)) return std::nullopt;
  std::wstring out(text.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()));
  if (n <= 0) return std::nullopt;
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

// cbTriggerSize must carry the structure size; DaysInterval is written even for a log-on trigger,
// whose record leaves it 0.
TASK_TRIGGER ToSystemTrigger(const TriggerRecord& r) {
  TASK_TRIGGER t{};
  t.cbTriggerSize = sizeof t;
  t.wBeginYear = r.beginYear;
  t.wBeginMonth = r.beginMonth;
  t.wBeginDay = r.beginDay;
  t.wStartHour = r.startHour;
  t.wStartMinute = r.startMinute;
  t.TriggerType = static_cast<TASK_TRIGGER_TYPE>(r.type);
  t.Type.Daily.DaysInterval = r.daysInterval;
  return t;
}

}  // namespace

static_assert(sizeof(TASK_TRIGGER) == 48, "the scheduler's trigger record");

TaskScheduler::TaskScheduler() = default;

// Creation is tried only once: after a failure later calls return null without retrying. comReady_
// lets the destructor undo only a successful COM initialisation.
ITaskScheduler* TaskScheduler::Scheduler() {
  if (!creationTried_) {
    creationTried_ = true;
    comReady_ = SUCCEEDED(ComInitialize());
    if (FAILED(ComCreateInstance(CLSID_CTaskScheduler, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                 reinterpret_cast<void**>(scheduler_.Receive())))) {
      scheduler_.Reset();
    }
  }
  return scheduler_.get();
}

bool TaskScheduler::available() { return Scheduler() != nullptr; }

TaskScheduler::~TaskScheduler() {
  current_.Reset();
  scheduler_.Reset();
  if (comReady_) ComUninitialize();
}

// A job that activates becomes current_ even when it has no triggers and the answer is false.
bool TaskScheduler::TaskExists(const std::string& name) {
  const auto wide = Wide(name);
  ITaskScheduler* scheduler = Scheduler();
  if (!scheduler || !wide) return false;
  ComRef<ITask> task;
  if (FAILED(scheduler->Activate(wide->c_str(), IID_ITask, reinterpret_cast<IUnknown**>(task.Receive()))) ||
      !task) {
    return false;
  }
  current_ = std::move(task);
  WORD count = 0;
  return SUCCEEDED(current_->GetTriggerCount(&count)) && count > 0;
}

bool TaskScheduler::CreateTask(const std::string& name, const std::string& parameters, int startHour,
                               bool atLogon, int startMinute) {
  ITaskScheduler* scheduler = Scheduler();
  const auto wideName = Wide(name);
  if (!scheduler || !wideName) return false;
  // A job of that name (one without triggers counts as missing) is replaced: the scheduler refuses a
  // new item under a name in use.
  scheduler->Delete(wideName->c_str());
  ComRef<IScheduledWorkItem> item;
  HRESULT made = scheduler->NewWorkItem(wideName->c_str(), CLSID_CTask, IID_IScheduledWorkItem,
                                        reinterpret_cast<IUnknown**>(item.Receive()));
  // Some implementations (Wine's) hand out new items only as ITask, which derives from the work item.
  if (made == E_NOINTERFACE) {
    made = scheduler->NewWorkItem(wideName->c_str(), CLSID_CTask, IID_ITask,
                                  reinterpret_cast<IUnknown**>(item.Receive()));
  }
  if (FAILED(made) || !item) return false;
  current_.Reset();
  if (FAILED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(current_.Receive())))) return false;
  ITask* task = current_.get();

  // A fresh item may already carry triggers; the count is read once and the first trigger is
  // deleted that many times.
  WORD count = 0;
  if (FAILED(task->GetTriggerCount(&count))) return false;
  for (WORD i = 0; i < count; ++i) {
    // Each deletion shifts the rest down: the first one is always the next to go.
    if (FAILED(task->DeleteTrigger(0))) return false;
  }
  const auto application = Wide(ExecutablePath());
  const auto wideParameters = Wide(parameters);
  const auto account = Wide(SystemUserName());
  // Any text over 511 characters, or one that fails conversion, ends the creation before the job
  // is saved.
  if (!application || !wideParameters || !account) return false;
  // Task flags are reserved and 0 already; a scheduler that does not implement setting them (Wine's)
  // leaves that 0 in place.
  const HRESULT taskFlags = task->SetTaskFlags(0);
  if ((FAILED(taskFlags) && taskFlags != E_NOTIMPL) ||
      FAILED(task->SetFlags(TASK_FLAG_RUN_ONLY_IF_LOGGED_ON)) ||
      FAILED(task->SetApplicationName(application->c_str())) ||
      FAILED(task->SetParameters(wideParameters->c_str())) ||
      FAILED(task->SetAccountInformation(account->c_str(), nullptr))) {
    return false;
  }
  // The trigger begins on today's local date; with atLogon the start time and day interval stay 0.
  WORD index = 0;
  ComRef<ITaskTrigger> trigger;
  if (FAILED(task->CreateTrigger(&index, trigger.Receive())) || !trigger) return false;
  TASK_TRIGGER record = ToSystemTrigger(MakeTriggerRecord(LocalNow(), atLogon, startHour, startMinute));
  if (FAILED(trigger->SetTrigger(&record))) return false;
  // The save's result does not change the answer: true follows once the trigger is set.
  SaveTask();
  return true;
}

bool TaskScheduler::DeleteTask(const std::string& name) {
  const auto wide = Wide(name);
  ITaskScheduler* scheduler = Scheduler();
  if (!scheduler || !wide) return false;
  return SUCCEEDED(scheduler->Delete(wide->c_str()));
}

// -1 is negative, so FAILED treats it as an error. A null name saves to the job's own file.
HRESULT TaskScheduler::SaveTask() {
  if (!current_) return -1;
  ComRef<IPersistFile> file;
  if (FAILED(current_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Receive()))) || !file) {
    return -1;
  }
  return file->Save(nullptr, TRUE);
}

// A missing job, or one without triggers, is made anew with a log-on trigger; hour and minute stay
// 0.
void SchedulerAutorunTask::EnsureAutorunTask() {
  if (!scheduler_.TaskExists(kAutorunTaskName))
    scheduler_.CreateTask(kAutorunTaskName, kAutorunParameters, 0, true, 0);
}

void SchedulerAutorunTask::RemoveAutorunTask() { scheduler_.DeleteTask(kAutorunTaskName); }

}  // namespace kestrova

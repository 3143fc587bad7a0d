// The autorun job through the system's Task Scheduler 1.0 interfaces: created with its program,
// parameters, trigger and flags, found again, replaced when it has no trigger, deleted; and the
// Settings window's close creating or deleting it.
#include <gtest/gtest.h>
#include <mstask.h>
#include <windows.h>

#include "foundation/date_time.h"
#include "foundation/environment_win.h"
#include "foundation/memory_settings_store.h"
#include "foundation/text.h"
#include "selfupdate/autorun_task_win.h"
#include "views/settings_model.h"
#include "win/selfupdate/task_reader_win.h"

namespace kestrova::test {

namespace {

std::wstring W(const std::string& s) {
  std::wstring out(s.size() + 1, L'\0');
  out.resize(static_cast<size_t>(
                 MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()))) -
             1);
  return out;
}

std::string Narrow(const wchar_t* text) {
  if (!text) return {};
  char buffer[1024] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
  return buffer;
}

}  // namespace

JobSeen ReadJob(const char* name) {
  JobSeen seen;
  ComRef<ITaskScheduler> scheduler;
  if (FAILED(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                              reinterpret_cast<void**>(scheduler.Receive()))))
    return seen;
  ComRef<ITask> task;
  if (FAILED(scheduler->Activate(W(name).c_str(), IID_ITask, reinterpret_cast<IUnknown**>(task.Receive()))))
    return seen;
  seen.exists = true;
  wchar_t* text = nullptr;
  if (SUCCEEDED(task->GetApplicationName(&text))) seen.application = Narrow(text);
  CoTaskMemFree(text);
  text = nullptr;
  if (SUCCEEDED(task->GetParameters(&text))) seen.parameters = Narrow(text);
  CoTaskMemFree(text);
  text = nullptr;
  seen.accountResult = task->GetAccountInformation(&text);
  if (SUCCEEDED(seen.accountResult)) seen.account = Narrow(text);
  CoTaskMemFree(text);
  task->GetFlags(&seen.flags);
  task->GetTaskFlags(&seen.taskFlags);
  task->GetTriggerCount(&seen.triggerCount);
  if (seen.triggerCount > 0) {
    ComRef<ITaskTrigger> trigger;
    if (SUCCEEDED(task->GetTrigger(0, trigger.Receive()))) {
      seen.trigger.cbTriggerSize = sizeof seen.trigger;
      trigger->GetTrigger(&seen.trigger);
    }
  }
  return seen;
}

int CountJobs(const char* name) {
  ComRef<ITaskScheduler> scheduler;
  if (FAILED(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                              reinterpret_cast<void**>(scheduler.Receive()))))
    return -1;
  ComRef<IEnumWorkItems> items;
  if (FAILED(scheduler->Enum(items.Receive()))) return -1;
  const std::wstring wanted = W(std::string(name) + ".job");
  int count = 0;
  LPWSTR* names = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &names, &fetched) == S_OK && fetched == 1) {
    if (lstrcmpiW(names[0], wanted.c_str()) == 0) ++count;
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);
  }
  return count;
}

void WaitUntilJobFileSettles(const char* name) {
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string path = std::string(windows) + "\\Tasks\\" + name + ".job";
  int freeTurns = 0;
  for (int turn = 0; turn < 500 && freeTurns < 5; ++turn) {
    HANDLE file = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    freeTurns = (file != INVALID_HANDLE_VALUE || GetLastError() == ERROR_FILE_NOT_FOUND) ? freeTurns + 1 : 0;
    Sleep(10);
  }
}

bool RemoveUntilGone(const char* name, const std::function<void()>& removal) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    WaitUntilJobFileSettles(name);
    removal();
    if (!ReadJob(name).exists) return true;
  }
  return false;
}

namespace {

class AutorunJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scheduler_.available()) << "the Task Scheduler 1.0 interfaces cannot be created";
    ASSERT_TRUE(RemoveUntilGone(kAutorunTaskName, [this] { scheduler_.DeleteTask(kAutorunTaskName); }));
  }
  void TearDown() override {
    EXPECT_TRUE(RemoveUntilGone(kAutorunTaskName, [this] { scheduler_.DeleteTask(kAutorunTaskName); }));
  }

  TaskScheduler scheduler_;
  SchedulerAutorunTask autorun_{scheduler_};
};

TEST_F(AutorunJob, CreatedWithProgramParametersLogonTriggerAndFlags) {
  autorun_.EnsureAutorunTask();
  const JobSeen job = ReadJob(kAutorunTaskName);
  ASSERT_TRUE(job.exists);
  EXPECT_TRUE(EqualsNoCase(job.application, ExecutablePath())) << job.application;
  EXPECT_EQ(job.parameters, "-startup");
  EXPECT_EQ(job.flags & TASK_FLAG_RUN_ONLY_IF_LOGGED_ON, static_cast<DWORD>(TASK_FLAG_RUN_ONLY_IF_LOGGED_ON));
  EXPECT_EQ(job.taskFlags, 0u);
  ASSERT_EQ(job.triggerCount, 1);
  EXPECT_EQ(job.trigger.TriggerType, TASK_EVENT_TRIGGER_AT_LOGON);
  const CivilDateTime today = LocalNow();
  EXPECT_EQ(job.trigger.wBeginYear, today.year);
  EXPECT_EQ(job.trigger.wBeginMonth, today.month);
  EXPECT_EQ(job.trigger.wBeginDay, today.day);
  EXPECT_EQ(job.trigger.wStartHour, 0);
  EXPECT_EQ(job.trigger.wStartMinute, 0);
  EXPECT_EQ(job.trigger.MinutesDuration, 0u);
  EXPECT_EQ(job.trigger.MinutesInterval, 0u);
  EXPECT_EQ(job.trigger.rgFlags, 0u);
  EXPECT_EQ(job.trigger.wEndYear, 0);
  // Wine's task store keeps no account: reading it back answers "file not found" there.
  EXPECT_TRUE(job.accountResult == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
              (job.accountResult == S_OK && job.account == UserName()))
      << std::hex << job.accountResult << " " << job.account;
}

// The account is the name as the system spells it: blanks inside and around it belong to the name (the
// request field's cleaned-up form would name another account). Wine reports the Unix user name, so the
// test "win_selfupdate_spaced_user" runs this with one that has double and trailing blanks, and says
// which in KESTROVA_EXPECTED_USER_NAME.
TEST_F(AutorunJob, AccountIsTheUserNameAsTheSystemReportsIt) {
  const std::string name = SystemUserName();
  ASSERT_FALSE(name.empty());
  char expected[256] = {};
  const DWORD expectedSize =
      GetEnvironmentVariableA("KESTROVA_EXPECTED_USER_NAME", expected, sizeof expected);
  if (expectedSize > 0) {
    ASSERT_EQ(name, std::string(expected, expectedSize));
  }
  ASSERT_TRUE(scheduler_.CreateTask(kAutorunTaskName, "-startup", 0, true, 0));
  // Wine's task store keeps no account on disk: the job just made answers with the one it was given.
  wchar_t* account = nullptr;
  ASSERT_EQ(scheduler_.CurrentTask()->GetAccountInformation(&account), S_OK);
  EXPECT_EQ(Narrow(account), name);
  CoTaskMemFree(account);
}

TEST_F(AutorunJob, SecondEnsureFindsTheJobAndLeavesOne) {
  autorun_.EnsureAutorunTask();
  EXPECT_TRUE(scheduler_.TaskExists(kAutorunTaskName));
  autorun_.EnsureAutorunTask();
  EXPECT_EQ(CountJobs(kAutorunTaskName), 1);
}

// Creating the job again replaces the old one: one job, with the new parameters and trigger. (Windows
// refuses a new item under a name in use, so the old job is deleted first; Wine reopens it instead. A job
// without triggers, which counts as missing, cannot be made under Wine: its task store reads such a job
// back with one trigger.)
TEST_F(AutorunJob, CreatingAgainReplacesAJobOfThatName) {
  ASSERT_TRUE(scheduler_.CreateTask(kAutorunTaskName, "-old", 7, false, 45));
  ASSERT_EQ(ReadJob(kAutorunTaskName).trigger.TriggerType, TASK_TIME_TRIGGER_DAILY);
  ASSERT_TRUE(scheduler_.CreateTask(kAutorunTaskName, "-startup", 0, true, 0));
  const JobSeen job = ReadJob(kAutorunTaskName);
  EXPECT_EQ(job.parameters, "-startup");
  EXPECT_EQ(job.triggerCount, 1);
  EXPECT_EQ(job.trigger.TriggerType, TASK_EVENT_TRIGGER_AT_LOGON);
  EXPECT_EQ(CountJobs(kAutorunTaskName), 1);
}

TEST_F(AutorunJob, RemoveDeletesAndMissingJobIsNoError) {
  autorun_.EnsureAutorunTask();
  EXPECT_TRUE(RemoveUntilGone(kAutorunTaskName, [this] { autorun_.RemoveAutorunTask(); }));
  EXPECT_EQ(CountJobs(kAutorunTaskName), 0);
  autorun_.RemoveAutorunTask();
  EXPECT_FALSE(scheduler_.TaskExists(kAutorunTaskName));
}

TEST_F(AutorunJob, DailyTriggerCarriesTheTimeAndOneDayInterval) {
  ASSERT_TRUE(scheduler_.CreateTask(kAutorunTaskName, "-startup", 7, false, 45));
  const JobSeen job = ReadJob(kAutorunTaskName);
  ASSERT_EQ(job.triggerCount, 1);
  EXPECT_EQ(job.trigger.TriggerType, TASK_TIME_TRIGGER_DAILY);
  EXPECT_EQ(job.trigger.wStartHour, 7);
  EXPECT_EQ(job.trigger.wStartMinute, 45);
  EXPECT_EQ(job.trigger.Type.Daily.DaysInterval, 1);
}

TEST_F(AutorunJob, SettingsCloseDeletesWithAutorunOffAndRecreatesWithItOn) {
  MemorySettingsStore store;
  SettingsModel model;
  model.Load(store);
  model.Save(store, autorun_, kHourly, NowDateTime());
  EXPECT_EQ(ReadJob(kAutorunTaskName).triggerCount, 1);
  model.Save(store, autorun_, kHourly, NowDateTime());
  EXPECT_EQ(CountJobs(kAutorunTaskName), 1);

  EXPECT_TRUE(model.ToggleAutoUpdate());
  EXPECT_TRUE(
      RemoveUntilGone(kAutorunTaskName, [&] { model.Save(store, autorun_, kHourly, NowDateTime()); }));

  model.ToggleAutoUpdate();
  model.Save(store, autorun_, kHourly, NowDateTime());
  const JobSeen job = ReadJob(kAutorunTaskName);
  EXPECT_EQ(job.triggerCount, 1);
  EXPECT_EQ(job.trigger.wBeginDay, LocalNow().day);
}

}  // namespace
}  // namespace kestrova::test

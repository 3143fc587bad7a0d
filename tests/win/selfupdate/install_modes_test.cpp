// The updater's install and uninstall modes as the product's setup runs them: no window, exit code 0,
// the autorun job created once or deleted, "uTime" three hours ahead, only missing settings seeded,
// the uninstall reported.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>

#include "foundation/date_time.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "selfupdate/autorun_task_win.h"
#include "win/analytics/collector_client_win.h"
#include "win/machine_overrides_guard.h"
#include "win/selfupdate/task_reader_win.h"

namespace kestrova::test {
namespace {

std::string WindowsPath(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

// exitCode stays -1 when the exit code could not be read and becomes -2 when the process could not
// be started.
struct ModeRun {
  long long exitCode = -1;
  int windowsSeen = 0;  // top-level windows of the process seen while it ran
};

// EnumWindows callback: the parameter carries the watched process id and a set, so a window found
// on several polls is counted once; returning TRUE keeps the enumeration going.
BOOL CALLBACK CountWindowsOf(HWND hwnd, LPARAM param) {
  auto* seen = reinterpret_cast<std::pair<DWORD, std::set<HWND>*>*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // Message-only and hidden helper windows are not seen by the user.
  if (pid == seen->first && IsWindowVisible(hwnd)) seen->second->insert(hwnd);
  return TRUE;
}

// The overrides guard points the updater's analytics at the test collector for the whole run.
ModeRun RunUpdater(const std::string& args, const std::string& collectorUrl) {
  const kestrova::testing::OverridesGuard overrides(kAnalyticsUrlOverride, collectorUrl);
  std::string command = "\"" + WindowsPath(KESTROVA_UPDATER_EXE) + "\" " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ModeRun run;
  // CreateProcessA may write into the command line, so it gets the string's own writable buffer
  // rather than a literal.
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    run.exitCode = -2;
    return run;
  }
  // Only the process handle is needed for waiting and reading the exit code.
  CloseHandle(pi.hThread);
  std::set<HWND> windows;
  std::pair<DWORD, std::set<HWND>*> watch{pi.dwProcessId, &windows};
  // Watches for a visible window until the process ends (at most a minute).
  const DWORD start = GetTickCount();
  // Polls every 5 ms; a process killed at the limit reports exit code 1, so a hung mode fails the
  // exit-code checks.
  while (WaitForSingleObject(pi.hProcess, 5) == WAIT_TIMEOUT) {
    EnumWindows(CountWindowsOf, reinterpret_cast<LPARAM>(&watch));
    if (GetTickCount() - start > 60'000) {
      TerminateProcess(pi.hProcess, 1);
      break;
    }
  }
  DWORD code = 0;
  if (GetExitCodeProcess(pi.hProcess, &code)) run.exitCode = code;
  CloseHandle(pi.hProcess);
  run.windowsSeen = static_cast<int>(windows.size());
  return run;
}

// May answer null; Forget asserts on that before using the key.
std::unique_ptr<SettingsKey> SettingsKeyRw() {
  return Registry().Open(RegHive::CurrentUser, kSettingsKey, RegAccess::ReadWrite, true);
}

class Modes : public ::testing::Test {
 protected:
  void SetUp() override {
    collector_.Reset();
    Forget();
  }
  // The test prefix is shared with later tests: the job and the values are removed again.
  void TearDown() override { Forget(); }
  // Deletes the job, the four seeded settings and "uTime", so each install starts from missing
  // values and seeding can be observed.
  void Forget() {
    EXPECT_TRUE(RemoveUntilGone(kAutorunTaskName, [this] { scheduler_.DeleteTask(kAutorunTaskName); }));
    auto key = SettingsKeyRw();
    ASSERT_NE(key, nullptr);
    for (const char* name : {"autoUpdate", "nfa", "delShortcuts", "updT"}) key->DeleteValue(name);
    if (auto program = Registry().Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, true))
      program->DeleteValue("uTime");
  }

  Collector collector_;
  TaskScheduler scheduler_;
};

TEST_F(Modes, InstallCreatesTheJobDelaysTheCheckAndSeedsOnlyMissingSettings) {
  // A value present before install must survive it, while the other settings are seeded.
  WriteBool(*SettingsKeyRw(), "nfa", true);  // the user's choice from an earlier install
  const double before = NowDateTime();
  const ModeRun run = RunUpdater("-INSTALL", collector_.url());
  const double after = NowDateTime();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.windowsSeen, 0);

  const JobSeen job = ReadJob(kAutorunTaskName);
  ASSERT_TRUE(job.exists);
  EXPECT_TRUE(EqualsNoCase(job.application, WindowsPath(KESTROVA_UPDATER_EXE))) << job.application;
  EXPECT_EQ(job.parameters, "-startup");
  EXPECT_EQ(job.flags & TASK_FLAG_RUN_ONLY_IF_LOGGED_ON, static_cast<DWORD>(TASK_FLAG_RUN_ONLY_IF_LOGGED_ON));
  ASSERT_EQ(job.triggerCount, 1);
  EXPECT_EQ(job.trigger.TriggerType, TASK_EVENT_TRIGGER_AT_LOGON);

  const double uTime = ReadUpdateTime(Registry());
  // 0.125 of a day is three hours (3 / 24); the 1e-6 margin absorbs rounding of the stored time.
  EXPECT_GE(uTime, before + 0.125 - 1e-6);
  EXPECT_LE(uTime, after + 0.125 + 1e-6);

  auto key = SettingsKeyRw();
  EXPECT_EQ(ReadBool(*key, "autoUpdate"), true);
  EXPECT_EQ(ReadBool(*key, "nfa"), true);
  EXPECT_EQ(ReadBool(*key, "delShortcuts"), true);
  EXPECT_FALSE(key->ValueExists("updT"));
  // Install sends nothing to the collector; only uninstall reports.
  EXPECT_EQ(collector_.Received(), 0);
}

TEST_F(Modes, SecondInstallLeavesOneJobAndSeedsNfaOff) {
  ASSERT_EQ(RunUpdater("-INSTALL", collector_.url()).exitCode, 0);
  WriteBool(*SettingsKeyRw(), "autoUpdate", false);
  // The lower-case switch selects the same mode, and the autoUpdate value written between the runs
  // is kept.
  ASSERT_EQ(RunUpdater("-install", collector_.url()).exitCode, 0);
  EXPECT_EQ(CountJobs(kAutorunTaskName), 1);
  auto key = SettingsKeyRw();
  EXPECT_EQ(ReadBool(*key, "autoUpdate"), false);
  EXPECT_EQ(ReadBool(*key, "nfa"), false);
}

TEST_F(Modes, UninstallDeletesTheJobAndSendsTheReport) {
  ASSERT_EQ(RunUpdater("-INSTALL", collector_.url()).exitCode, 0);
  ASSERT_TRUE(ReadJob(kAutorunTaskName).exists);
  // Lets the scheduler release the job file first, so the uninstall's delete is not refused while
  // the file is still held.
  WaitUntilJobFileSettles(kAutorunTaskName);
  const ModeRun run = RunUpdater("-UNINSTALL", collector_.url());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.windowsSeen, 0);
  EXPECT_FALSE(ReadJob(kAutorunTaskName).exists);
  const auto hits = collector_.Log();
  // Exactly one report is expected, and its body names the uninstall event.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NE(hits[0].body.find("el=Uninstalled"), std::string::npos) << hits[0].body;
}

}  // namespace
}  // namespace kestrova::test

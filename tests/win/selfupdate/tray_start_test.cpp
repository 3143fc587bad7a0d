// The tray program's start makes no Task Scheduler object: making one starts the system's scheduling
// service (about a second under Wine), and only the install modes and the Settings window's close need it.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <algorithm>
#include <set>
#include <string>

#include "foundation/text.h"
#include "foundation/win_handle.h"
#include "win/machine_overrides_guard.h"

namespace kestrova::test {
namespace {

std::string WindowsPath(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

// The lower-case names of the modules loaded in a process.
std::set<std::string> ModulesOf(DWORD processId) {
  std::set<std::string> names;
  const HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId);
  if (raw == INVALID_HANDLE_VALUE) return names;
  UniqueKernelHandle snapshot(raw);
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot.get(), &entry); more; more = Module32Next(snapshot.get(), &entry))
    names.insert(LowerAscii(entry.szModule));
  return names;
}

struct WindowSearch {
  DWORD processId;
  bool found = false;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (owner == search->processId && std::string(name) == "TfLarkspurMain") search->found = true;
  return !search->found;
}

TEST(TrayStart, MakesNoTaskSchedulerObject) {
  // Nothing answers there: the start goes on without a catalogue, quietly, as a start at log-on does.
  const kestrova::testing::OverridesGuard overrides(kBaseUrlOverride, "http://127.0.0.1:9");
  std::string command = "\"" + WindowsPath(KESTROVA_UPDATER_EXE) + "\" -startup -forcestart";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  UniqueKernelHandle process(pi.hProcess);
  UniqueKernelHandle thread(pi.hThread);
  // The main window is made after everything the entry routine sets up before the message loop.
  WindowSearch search{pi.dwProcessId};
  for (int turn = 0; turn < 6000 && !search.found; ++turn) {
    if (WaitForSingleObject(process.get(), 10) == WAIT_OBJECT_0) break;
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
  }
  ASSERT_TRUE(search.found) << "the updater made no main window";
  // Its start sequence has run into its message loop (the catalogue request failed at once).
  WaitForInputIdle(process.get(), 30000);
  const std::set<std::string> modules = ModulesOf(pi.dwProcessId);
  TerminateProcess(process.get(), 0);
  WaitForSingleObject(process.get(), 30000);
  ASSERT_TRUE(modules.count("kernel32.dll")) << "the process's modules could not be listed";
  EXPECT_FALSE(modules.count("mstask.dll")) << "the Task Scheduler was created at the start";
}

}  // namespace
}  // namespace kestrova::test

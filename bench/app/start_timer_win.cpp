// Times a program's start as a user meets it: from CreateProcess until the program shows something.
//   start_timer.exe window [timeout ms]                 a visible top-level window of the program
//   start_timer.exe window:<class> [timeout ms]         a visible top-level window of that class
//   start_timer.exe tray:<class>:<icon id> [timeout ms] the shell holds that icon of the program's
//                                                       window of that class
// The command line to start is the environment variable KESTROVA_COMMAND_LINE, byte for byte. Prints
// "<milliseconds> <start as Unix time in milliseconds>" (the second lines the start up with logs taken
// elsewhere), then ends the program it started (its tray icon removed first) and waits for it.
// Exit code 0 when seen; 1 after the time-out (2 minutes by default); 2 when the program ended first;
// 250 when it could not be started or the arguments are wrong.

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/win_handle.h"

namespace {

constexpr int kNotStarted = 250;

struct Target {
  DWORD processId = 0;
  std::string className;  // empty: any class
  bool visibleOnly = true;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM param) {
  auto* target = reinterpret_cast<Target*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != target->processId || (target->visibleOnly && !IsWindowVisible(window))) return TRUE;
  if (!target->className.empty()) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    if (target->className != name) return TRUE;
  }
  target->found = window;
  return FALSE;
}

HWND FindWindowOf(DWORD processId, const std::string& className, bool visibleOnly) {
  Target target{processId, className, visibleOnly};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&target));
  return target.found;
}

// NIM_MODIFY changing nothing succeeds only for an icon the shell holds.
bool ShellHoldsIcon(HWND window, UINT id, DWORD action = NIM_MODIFY) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  return Shell_NotifyIconA(action, &data) != FALSE;
}

struct Goal {
  bool tray = false;
  std::string className;
  UINT iconId = 0;
};

bool ParseGoal(const std::string& text, Goal& goal) {
  if (text == "window") return true;
  if (text.rfind("window:", 0) == 0) {
    goal.className = text.substr(7);
    return !goal.className.empty();
  }
  if (text.rfind("tray:", 0) == 0) {
    const size_t colon = text.rfind(':');
    if (colon <= 5) return false;
    goal.tray = true;
    goal.className = text.substr(5, colon - 5);
    goal.iconId = static_cast<UINT>(std::strtoul(text.c_str() + colon + 1, nullptr, 10));
    return true;
  }
  return false;
}

// The window that shows the goal is reached, or null.
HWND Reached(const Goal& goal, DWORD processId) {
  if (!goal.tray) return FindWindowOf(processId, goal.className, true);
  HWND owner = FindWindowOf(processId, goal.className, false);
  return owner && ShellHoldsIcon(owner, goal.iconId) ? owner : nullptr;
}

unsigned long long UnixMilliseconds() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (ticks - 116444736000000000ULL) / 10000;  // 100 ns steps since 1601 -> ms since 1970
}

}  // namespace

int main(int argc, char** argv) {
  Goal goal;
  if (argc < 2 || !ParseGoal(argv[1], goal)) {
    std::fprintf(stderr, "usage: start_timer.exe window|window:<class>|tray:<class>:<id> [timeout ms]\n");
    return kNotStarted;
  }
  const DWORD timeoutMs = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 120000;
  char line[32768];
  const DWORD size = GetEnvironmentVariableA("KESTROVA_COMMAND_LINE", line, sizeof line);
  if (size == 0 || size >= sizeof line) {
    std::fprintf(stderr, "start_timer: KESTROVA_COMMAND_LINE is not set\n");
    return kNotStarted;
  }
  LARGE_INTEGER frequency{}, started{}, now{};
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const unsigned long long startedUnix = UnixMilliseconds();
  QueryPerformanceCounter(&started);
  if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "start_timer: cannot start (error %lu)\n", GetLastError());
    return kNotStarted;
  }
  kestrova::UniqueKernelHandle processHandle(process.hProcess);
  kestrova::UniqueKernelHandle threadHandle(process.hThread);
  auto elapsedMs = [&] {
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - started.QuadPart) /
           static_cast<double>(frequency.QuadPart);
  };
  int result = 1;
  HWND seen = nullptr;
  // Polled every 2 ms: fine enough against starts of a tenth of a second, light enough not to slow them.
  while (elapsedMs() < timeoutMs) {
    if ((seen = Reached(goal, process.dwProcessId)) != nullptr) {
      std::printf("%.1f %llu\n", elapsedMs(), startedUnix);
      result = 0;
      break;
    }
    if (WaitForSingleObject(processHandle.get(), 2) == WAIT_OBJECT_0) {
      result = 2;
      break;
    }
  }
  std::fflush(stdout);
  if (seen && goal.tray) ShellHoldsIcon(seen, goal.iconId, NIM_DELETE);
  TerminateProcess(processHandle.get(), 0);
  WaitForSingleObject(processHandle.get(), 30000);
  return result;
}

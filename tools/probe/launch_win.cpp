// Starts a program with a command line given byte for byte, as the updater starts its companions, for
// tests: the environment variable KESTROVA_COMMAND_LINE holds the line (no quoting of ours stands
// between the test and the program). Waits for the program and exits with its exit code; 250 when the
// variable is missing or the program could not be started.

#include <windows.h>

#include <cstdio>

#include "foundation/win_handle.h"

int main() {
  constexpr int kNotStarted = 250;
  char line[32768];
  DWORD size = GetEnvironmentVariableA("KESTROVA_COMMAND_LINE", line, sizeof line);
  if (size == 0 || size >= sizeof line) {
    std::fprintf(stderr, "launch: KESTROVA_COMMAND_LINE is not set\n");
    return kNotStarted;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "launch: cannot start (error %lu)\n", GetLastError());
    return kNotStarted;
  }
  kestrova::UniqueKernelHandle processHandle(process.hProcess);
  kestrova::UniqueKernelHandle threadHandle(process.hThread);
  WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD exitCode = kNotStarted;
  GetExitCodeProcess(processHandle.get(), &exitCode);
  return static_cast<int>(exitCode);
}

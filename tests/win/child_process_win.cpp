/*
 * Starts this test program again with a gtest filter and a variable meant for the child, waits for
 * it up to a minute, and reads such variables back inside the child.
 */
#include "win/child_process_win.h"

namespace kestrova::test {

DWORD RunThisProgram(const std::string& filter, const std::string& name, const std::string& value) {
  char self[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string cmd = "\"" + std::string(self) + "\" --gtest_filter=" + filter;
  // CreateProcessA is given no environment block, so the child copies this process's; clearing the
  // variable right after keeps it from lingering here.
  SetEnvironmentVariableA(name.c_str(), value.c_str());
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA(name.c_str(), nullptr);
  if (!started) return 0;
  const bool ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return ended ? pi.dwProcessId : 0;
}

std::string EnvironmentValue(const std::string& name) {
  char value[4096] = {};
  const DWORD n = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
  // A result of 0 means unset, and one of at least the buffer size is the length needed, so an
  // overlong value also reads as empty.
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

}  // namespace kestrova::test

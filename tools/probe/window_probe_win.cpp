// Waits for a visible top-level window of a class, for tests and the end-to-end harness:
//   window_probe.exe <class name> [timeout ms]
// Prints "<process id> <left> <top> <right> <bottom>" (screen coordinates) and exits 0 as soon as one
// exists; exits 1 after the time-out (30 s by default), 2 without a class name.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/environment_win.h"

namespace {

struct Search {
  const std::string* className;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  char className[256] = {};
  if (GetClassNameA(window, className, sizeof className) == 0) return TRUE;
  if (*search->className != className || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int main() {
  std::vector<std::string> params = kestrova::CommandLineParams();
  if (params.size() < 2) return 2;
  DWORD timeoutMs = params.size() > 2 ? std::strtoul(params[2].c_str(), nullptr, 10) : 30000;
  DWORD start = GetTickCount();
  do {
    Search search{&params[1]};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      DWORD processId = 0;
      GetWindowThreadProcessId(search.found, &processId);
      RECT r{};
      GetWindowRect(search.found, &r);
      std::printf("%lu %ld %ld %ld %ld\n", static_cast<unsigned long>(processId), r.left, r.top, r.right, r.bottom);
      return 0;
    }
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return 1;
}

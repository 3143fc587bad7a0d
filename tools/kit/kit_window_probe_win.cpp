// Waits for a visible top-level window of the kit's class, for tests:
//   kit_window_probe.exe <timeout ms>
// Prints "found <process id>" and exits 0 as soon as one exists, exits 1 after the time-out.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/environment_win.h"

namespace {

struct Search {
  DWORD processId = 0;
};

BOOL CALLBACK Visit(HWND window, LPARAM param) {
  char className[256] = {};
  if (GetClassNameA(window, className, sizeof className) == 0) return TRUE;
  if (lstrcmpA(className, "TfKestrovaMain") != 0 || !IsWindowVisible(window)) return TRUE;
  GetWindowThreadProcessId(window, &reinterpret_cast<Search*>(param)->processId);
  return FALSE;
}

}  // namespace

int main() {
  std::vector<std::string> params = kestrova::CommandLineParams();
  DWORD timeoutMs = params.size() > 1 ? std::strtoul(params[1].c_str(), nullptr, 10) : 30000;
  DWORD start = GetTickCount();
  do {
    Search search;
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (search.processId != 0) {
      std::printf("found %lu\n", static_cast<unsigned long>(search.processId));
      return 0;
    }
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return 1;
}

// Records every top-level window that becomes visible, however briefly, one line per showing:
// "<process id>|<class>|<title>" (the title as the window had it at that moment). The end-to-end
// journeys use it for windows that a look now and then could miss, such as a splash shown for a few
// milliseconds. Usage: window_watch <output file> <milliseconds>. It looks every millisecond (Wine
// reports no show events to other processes) and flushes the file after each line; its first line,
// "watching", tells that it has taken stock of the windows already visible.

#include <windows.h>

// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

struct Look {
  std::set<HWND> visible;
  FILE* output = nullptr;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
  auto& look = *reinterpret_cast<Look*>(param);
  if (!IsWindowVisible(hwnd)) return TRUE;
  look.visible.insert(hwnd);
  if (!look.output) return TRUE;
  char className[128] = {};
  char title[512] = {};
  GetClassNameA(hwnd, className, sizeof className);
  GetWindowTextA(hwnd, title, sizeof title);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  std::fprintf(look.output, "%lu|%s|%s\n", static_cast<unsigned long>(pid), className, title);
  std::fflush(look.output);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* output = std::fopen(argv[1], "w");
  if (!output) return 1;
  timeBeginPeriod(1);
  Look before;
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&before));
  std::fprintf(output, "watching\n");
  std::fflush(output);
  const DWORD end = GetTickCount() + static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    Look now;
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&now));
    // A window reported when it is visible now and was not at the last look.
    Look fresh{{}, output};
    for (HWND hwnd : now.visible)
      if (!before.visible.count(hwnd)) Visit(hwnd, reinterpret_cast<LPARAM>(&fresh));
    before = now;
    Sleep(1);
  }
  timeEndPeriod(1);
  std::fclose(output);
  return 0;
}

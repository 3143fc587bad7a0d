// Waits for a visible top-level window of a class, for tests and the end-to-end harness:
//   window_probe.exe <class name> [timeout ms]
// Prints "<process id> <left> <top> <right> <bottom>" (screen coordinates) and exits 0 as soon as one
// exists; exits 1 after the time-out (30 s by default), 2 without a class name.
//   window_probe.exe --foreground
// Prints "<process id> <class name>" of the foreground window; exits 1 when there is none.
//   window_probe.exe --show <class name>
// Shows an ordinary top-level window of that class (what the default window procedure does, nothing
// more) and exits 0 when it is closed.
//   window_probe.exe --flash <class name> <times> <milliseconds>
// Shows a window of that class that many times, each time for that long (0: hidden again at once),
// then ends: a window that a look now and then can miss, for the window watch's own test.
//   window_probe.exe --hold
// Joins the default desktop and stays until it is killed: a desktop with a program on it stays open,
// while one whose last program ended closes a moment later.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "foundation/win_handle.h"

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

// An ordinary window: Alt+F4 or the close button destroys it, and that ends the program.
LRESULT CALLBACK OrdinaryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A hidden window of its own class, or null.
HWND CreateOrdinaryWindow(const std::string& className, DWORD style) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OrdinaryWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = className.c_str();
  if (!RegisterClassA(&wc)) return nullptr;
  return CreateWindowExA(0, className.c_str(), className.c_str(), style, 100, 100, 320, 200, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

int ShowOrdinaryWindow(const std::string& className) {
  HWND window = CreateOrdinaryWindow(className, WS_OVERLAPPEDWINDOW);
  if (window == nullptr) return 2;
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

int FlashWindow(const std::string& className, unsigned long times, DWORD milliseconds) {
  kestrova::UniqueWindow window(CreateOrdinaryWindow(className, WS_POPUP));
  if (!window) return 2;
  for (unsigned long i = 0; i < times; ++i) {
    ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    Sleep(milliseconds);
    ShowWindow(window.get(), SW_HIDE);
  }
  return 0;
}

}  // namespace

int main() {
  std::vector<std::string> params = kestrova::CommandLineParams();
  if (params.size() < 2) return 2;
  if (params[1] == "--hold") {
    GetDesktopWindow();
    Sleep(INFINITE);
    return 0;
  }
  if (params[1] == "--show") return params.size() > 2 ? ShowOrdinaryWindow(params[2]) : 2;
  if (params[1] == "--flash") {
    if (params.size() != 5) return 2;
    return FlashWindow(params[2], std::strtoul(params[3].c_str(), nullptr, 10),
                       std::strtoul(params[4].c_str(), nullptr, 10));
  }
  if (params[1] == "--foreground") {
    HWND window = GetForegroundWindow();
    char className[256] = {};
    if (window == nullptr || GetClassNameA(window, className, sizeof className) == 0) return 1;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::printf("%lu %s\n", static_cast<unsigned long>(processId), className);
    return 0;
  }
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
      std::printf("%lu %ld %ld %ld %ld\n", static_cast<unsigned long>(processId), r.left, r.top, r.right,
                  r.bottom);
      return 0;
    }
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return 1;
}

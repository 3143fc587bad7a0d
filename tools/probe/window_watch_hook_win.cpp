// The hook of window_watch.exe, loaded by Windows into every program that shows or hides a top-level
// window while the watch runs. It is called inside the program's own show (the message that tells a
// window it became visible), so no showing can pass unseen however briefly the window stays up, and the
// lines are in the order the programs showed their windows. One line per change, appended to the
// watch's record file: "shown|<process id>|<window>|<class>|<title>" or "hidden|..." (the window
// handle in hexadecimal, the title as the window has it at that moment, line breaks made blanks).

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "foundation/win_handle.h"
#include "probe/window_watch.h"

namespace {

using kestrova::UniqueFile;
using kestrova::UniqueKernelHandle;

struct ViewDeleter {
  void operator()(const void* view) const { UnmapViewOfFile(view); }
};

bool IsTopLevel(HWND window) { return GetAncestor(window, GA_PARENT) == GetDesktopWindow(); }

void Append(const char* path, const char* text, DWORD size) {
  // Opened for appending only: every program writes to the end, whatever the others wrote.
  UniqueFile file(CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.get(), text, size, &written, nullptr);
}

void Record(HWND window, const char* event) {
  UniqueKernelHandle block(OpenFileMappingA(FILE_MAP_READ, FALSE, kestrova::probe::kWatchBlockName));
  if (!block) return;  // the watch has ended
  std::unique_ptr<const char, ViewDeleter> path(
      static_cast<const char*>(MapViewOfFile(block.get(), FILE_MAP_READ, 0, 0, 0)));
  if (!path) return;
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  // The stored title, read without a message to the window, which is in the middle of its show.
  wchar_t wide[256] = {};
  InternalGetWindowText(window, wide, 256);
  char title[512] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, title, sizeof title, nullptr, nullptr);
  for (char& c : title)
    if (c == '\r' || c == '\n') c = ' ';
  char line[1024];
  const int size = std::snprintf(line, sizeof line, "%s|%lu|%lx|%s|%s\n", event, GetCurrentProcessId(),
                                 static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)), className, title);
  if (size > 0) Append(path.get(), line, static_cast<DWORD>(std::min<int>(size, sizeof line - 1)));
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK WindowWatchHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent->message == WM_WINDOWPOSCHANGED && IsTopLevel(sent->hwnd)) {
      // Windows keeps these flags only for a real change: a visible window is never "shown" again.
      const UINT flags = reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags;
      if (flags & SWP_SHOWWINDOW) Record(sent->hwnd, "shown");
      if (flags & SWP_HIDEWINDOW) Record(sent->hwnd, "hidden");
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

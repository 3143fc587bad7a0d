// What the end-to-end tests cannot see from outside Wine: a window's controls, the shell's notification
// area and the work area.
//   desktop_probe.exe controls <class>
//     The first visible top-level window of the class: a line "window|<owner>|<ex style>|<rect>", then one
//     line per control below it, "<class>|<text>|<visible 0/1>|<rect>" (rect: left top right bottom on the
//     screen; owner: 1 when the window has an owner window). Exit code 1 when there is no such window.
//   desktop_probe.exe tray <class> <icon id>
//     Exit code 0 when the shell holds that icon of the first window of the class, 1 when it does not.
//   desktop_probe.exe tray-forget <class> <icon id>
//     Removes that icon from the notification area, as a shell that restarts loses every icon.
//   desktop_probe.exe taskbar-created
//     Broadcasts the registered message "TaskbarCreated", as the shell does when it has started again.
//   desktop_probe.exe tray-key <class> <icon id> <callback message>
//     Sends the first window of the class what the shell sends an icon added without a version when the
//     user selects it with the keyboard and presses Enter or Space (the right button's press and
//     release), for a shell whose notification area the keyboard cannot reach.
//   desktop_probe.exe focus <class>
//     The control that has the keyboard focus in the thread of the first visible window of the class and
//     what a screen reader calls the focused element there (inside a drawn list, its row or the row's
//     button): "<class>|<left> <top>|<name>", the place in that window's client area. Exit code 1 when
//     no control has the focus.
//   desktop_probe.exe work-area
//     Prints "<left> <top> <right> <bottom> <screen width> <screen height>".
// Texts are printed in the ANSI code page, one control per line ("\r" and "\n" written as "\\r", "\\n").

#include <windows.h>
// After windows.h, whose types they use.
#include <oleacc.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win/accessible_reading.h"

namespace {

struct Search {
  std::string className;
  bool visibleOnly = true;
  HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  if (search->className != name || (search->visibleOnly && !IsWindowVisible(window))) return TRUE;
  search->found = window;
  return FALSE;
}

HWND TopLevel(const char* className, bool visibleOnly) {
  Search search{className, visibleOnly};
  EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\r')
      line += "\\r";
    else if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  return line;
}

void PrintRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
}

BOOL CALLBACK PrintControl(HWND window, LPARAM) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  // Asked with WM_GETTEXT: GetWindowText does not ask a window of another process, so an edit field
  // would read empty.
  char buffer[4096] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      5000, &length);
  const std::string text(buffer, std::min<size_t>(length, sizeof buffer - 1));
  std::printf("%s|%s|%d|", name, OneLine(text).c_str(), IsWindowVisible(window) ? 1 : 0);
  PrintRect(window);
  return TRUE;
}

int Controls(const char* className) {
  HWND window = TopLevel(className, true);
  if (!window) return 1;
  std::printf("window|%d|%lx|", GetWindow(window, GW_OWNER) ? 1 : 0,
              static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)));
  PrintRect(window);
  EnumChildWindows(window, PrintControl, 0);
  return 0;
}

// NIM_MODIFY changing nothing succeeds only for an icon the shell holds.
int TrayIcon(const char* className, const char* id, DWORD action) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = TopLevel(className, false);
  data.uID = static_cast<UINT>(std::strtoul(id, nullptr, 10));
  if (!data.hWnd) return 2;
  return Shell_NotifyIconA(action, &data) ? 0 : 1;
}

int TrayKey(const char* className, const char* id, const char* callback) {
  const HWND window = TopLevel(className, false);
  if (!window) return 2;
  const UINT message = static_cast<UINT>(std::strtoul(callback, nullptr, 10));
  const WPARAM icon = std::strtoul(id, nullptr, 10);
  const bool posted = PostMessageA(window, message, icon, WM_RBUTTONDOWN) &&
                      PostMessageA(window, message, icon, WM_RBUTTONUP);
  return posted ? 0 : 1;
}

// The name of the element the control's screen-reader object says has the focus (the object itself
// when it names no child).
std::string FocusedName(HWND control) {
  IAccessible* object = nullptr;
  if (AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                 reinterpret_cast<void**>(&object)) != S_OK ||
      !object)
    return "";
  VARIANT focus;
  VariantInit(&focus);
  const bool child = object->get_accFocus(&focus) == S_OK && focus.vt == VT_I4;
  const VARIANT focused = kestrova::Child(child ? focus.lVal : CHILDID_SELF);
  VariantClear(&focus);
  BSTR name = nullptr;
  const std::string text = object->get_accName(focused, &name) == S_OK ? kestrova::FromBstr(name) : "";
  object->Release();
  return text;
}

int Focus(const char* className) {
  const HWND window = TopLevel(className, true);
  if (!window) return 2;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus) return 1;
  char name[256] = {};
  GetClassNameA(info.hwndFocus, name, sizeof name);
  RECT r{};
  GetWindowRect(info.hwndFocus, &r);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
  std::printf("%s|%ld %ld|%s\n", name, r.left, r.top, OneLine(FocusedName(info.hwndFocus)).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  CoInitialize(nullptr);
  int result = 2;
  if (mode == "controls" && argc == 3) {
    result = Controls(argv[2]);
  } else if (mode == "tray" && argc == 4) {
    result = TrayIcon(argv[2], argv[3], NIM_MODIFY);
  } else if (mode == "tray-forget" && argc == 4) {
    result = TrayIcon(argv[2], argv[3], NIM_DELETE);
  } else if (mode == "tray-key" && argc == 5) {
    result = TrayKey(argv[2], argv[3], argv[4]);
  } else if (mode == "focus" && argc == 3) {
    result = Focus(argv[2]);
  } else if (mode == "taskbar-created") {
    const UINT message = RegisterWindowMessageA("TaskbarCreated");
    result = message && PostMessageA(HWND_BROADCAST, message, 0, 0) ? 0 : 1;
  } else if (mode == "work-area") {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    std::printf("%ld %ld %ld %ld %d %d\n", work.left, work.top, work.right, work.bottom,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    result = 0;
  }
  std::fflush(stdout);
  return result;
}

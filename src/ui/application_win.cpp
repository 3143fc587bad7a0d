#include "ui/application_win.h"

#include <exception>
#include <string>

#include "foundation/debug_log.h"

namespace kestrova {
namespace {

struct ApplicationState {
  HWND mainWindow = nullptr;
  HWND lastActive = nullptr;
  std::function<bool(MSG&)> filter;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

}  // namespace

void ReportException(const char* message) noexcept {
  try {
    DebugLog(std::string("Global exception - ") + message);
  } catch (...) {
    // The error handler itself has nowhere left to report to.
  }
}

void ReportCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    ReportException(e.what());
  } catch (...) {
    ReportException("unknown error");
  }
}

void SetMainWindow(HWND hwnd) { State().mainWindow = hwnd; }
HWND MainWindow() { return State().mainWindow; }

HWND LastActivePopup() {
  HWND hwnd = State().lastActive;
  return IsWindow(hwnd) ? hwnd : nullptr;
}

void NoteActivated(HWND hwnd) { State().lastActive = hwnd; }

void ForgetWindow(HWND hwnd) {
  if (State().lastActive == hwnd) State().lastActive = nullptr;
  if (State().mainWindow == hwnd) State().mainWindow = nullptr;
}

void SetMessageFilter(std::function<bool(MSG&)> filter) { State().filter = std::move(filter); }

bool PumpOneMessage() {
  MSG msg;
  const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
  if (got == 0) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (got < 0) return false;
  bool handled = false;
  if (State().filter) {
    try {
      handled = State().filter(msg);
    } catch (...) {
      ReportCurrentException();
    }
  }
  if (!handled) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace kestrova

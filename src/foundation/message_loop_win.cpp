#include "foundation/message_loop_win.h"

#include <exception>
#include <string>

#include "foundation/debug_log.h"

namespace kestrova {

namespace {

// The application's message filter: one for the process, set by the main window.
std::function<bool(MSG&)>& Filter() {
  static std::function<bool(MSG&)> filter;
  return filter;
}

void Dispatch(MSG& msg) {
  bool handled = false;
  if (Filter()) {
    try {
      handled = Filter()(msg);
    } catch (...) {
      ReportCurrentException();
    }
  }
  if (!handled) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

void SetMessageFilter(std::function<bool(MSG&)> filter) { Filter() = std::move(filter); }

bool PumpOneMessage() { return PumpOneMessage({}); }

bool PumpOneMessage(const std::function<bool(const MSG&)>& preview) {
  MSG msg;
  const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
  if (got == 0) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (got < 0) return false;
  bool previewed = false;
  if (preview) {
    try {
      previewed = preview(msg);
    } catch (...) {
      ReportCurrentException();
    }
  }
  if (!previewed) Dispatch(msg);
  return true;
}

void ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void WaitProcessingMessages(const std::function<bool()>& waiting, unsigned sleepMs) {
  while (waiting()) {
    ProcessMessages();
    if (!waiting()) break;
    Sleep(sleepMs);
  }
}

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

}  // namespace kestrova

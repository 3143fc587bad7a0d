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

// Dispatches waiting messages one at a time while `going()` answers true; false when it stopped at a
// WM_QUIT, which is posted again so that the loop that owns the thread still ends.
bool ProcessMessagesWhile(const std::function<bool()>& going) {
  MSG msg;
  while (going() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    Dispatch(msg);
  }
  return true;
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
  ProcessMessagesWhile([] { return true; });
}

void WaitTurn(const std::function<bool()>& waiting, unsigned sleepMs) {
  const bool quitting = !ProcessMessagesWhile(waiting);
  if (!waiting()) return;
  if (quitting) {
    Sleep(sleepMs);  // the WM_QUIT posted again would end every wait for input at once
    return;
  }
  // Input that arrived since the queue was last looked at ends the sleep, so none is slept over.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, sleepMs, QS_ALLINPUT);
}

void WaitProcessingMessages(const std::function<bool()>& waiting, unsigned sleepMs) {
  while (waiting()) WaitTurn(waiting, sleepMs);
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

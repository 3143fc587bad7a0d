/*
 * Keeps the user-interface thread responsive during long waits by draining its message queue
 * between sleeps, and posts any WM_QUIT again so that the owning loop still ends.
 */
#include "foundation/message_wait_win.h"

#include <windows.h>

namespace kestrova {

void ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void WaitProcessingMessages(const std::function<bool()>& waiting, unsigned sleepMs) {
  while (waiting()) {
    ProcessMessages();
    if (!waiting()) break;
    Sleep(sleepMs);
  }
}

}  // namespace kestrova

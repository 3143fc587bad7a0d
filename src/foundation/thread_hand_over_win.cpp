/*
 * The constructor registers a window class and creates a message-only window on the calling
 * thread. Run passes the address of the caller's function in a message with SendMessage, which
 * blocks until the window procedure has invoked it on the owning thread. Because the sender waits,
 * the function it points to outlives the call.
 */
#include "foundation/thread_hand_over_win.h"

#include <windows.h>

#include "foundation/message_loop_win.h"

namespace kestrova {

namespace {

constexpr UINT kRunMessage = WM_APP + 1;
constexpr char kClassName[] = "KestrovaThreadHandOver";

LRESULT CALLBACK HandOverProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  // Only the run message carries a function pointer; every other message gets default handling.
  if (msg != kRunMessage) return DefWindowProcA(hwnd, msg, wParam, lParam);
  try {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
  } catch (...) {
    ReportCurrentException();
  }
  return 0;
}

}  // namespace

ThreadHandOver::ThreadHandOver() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = HandOverProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);  // fails harmlessly once registered
  window_.reset(
      CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
}

void ThreadHandOver::Run(const std::function<void()>& call) const {
  // Called from the owning thread itself, SendMessage runs the procedure directly rather than
  // waiting.
  SendMessageA(window_.get(), kRunMessage, 0, reinterpret_cast<LPARAM>(&call));
}

}  // namespace kestrova

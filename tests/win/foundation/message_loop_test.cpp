#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "foundation/message_loop_win.h"
#include "foundation/win_handle.h"

namespace kestrova {
namespace {

constexpr UINT kPing = WM_APP + 7;
// Longer than the test run may last: a wait that slept it out would never end.
constexpr unsigned kHourMs = 3'600'000;

// A message-only window that counts its pings and, while `chained`, posts itself the next one as it
// handles one (as each arriving icon starts the next download).
class PingWindow {
 public:
  PingWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KestrovaPingWindow";
    RegisterClassA(&wc);
    window_.reset(
        CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this));
  }
  HWND hwnd() const { return window_.get(); }

  int pings = 0;
  bool chained = false;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    } else if (msg == kPing) {
      auto* self = reinterpret_cast<PingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      ++self->pings;
      if (self->chained) PostMessageA(window, kPing, 0, 0);
      return 0;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
  }

  UniqueWindow window_;
};

// Drops whatever is queued for this thread, so that each case starts from an empty queue.
void DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(MessageLoop, WaitsAndTheirMessages) {
  PingWindow pings;
  ASSERT_NE(pings.hwnd(), nullptr);

  // A message that arrives while a turn sleeps ends the sleep: the wait goes on with it at once, even
  // with a step far longer than the test may run.
  {
    DrainQueue();
    UniqueKernelHandle sleeping(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread sender([&] {
      WaitForSingleObject(sleeping.get(), INFINITE);
      PostMessageA(pings.hwnd(), kPing, 0, 0);
    });
    int asked = 0;
    WaitProcessingMessages(
        [&] {
          // Asked before the first turn, then after its messages: the turn is about to sleep.
          if (++asked == 2) SetEvent(sleeping.get());
          return pings.pings == 0;
        },
        kHourMs);
    sender.join();
    EXPECT_EQ(pings.pings, 1);
  }

  // Messages that never stop coming (each handled one posts the next) do not hold a wait whose end has
  // come; the next one is still queued for the loop that runs after it.
  {
    DrainQueue();
    pings.pings = 0;
    pings.chained = true;
    PostMessageA(pings.hwnd(), kPing, 0, 0);
    WaitProcessingMessages([&] { return pings.pings < 5; }, 10);
    EXPECT_EQ(pings.pings, 5);
    MSG next{};
    EXPECT_TRUE(PeekMessageA(&next, pings.hwnd(), kPing, kPing, PM_REMOVE));
    pings.chained = false;
  }

  // A turn that meets WM_QUIT leaves it queued for the program's own loop, and the wait still ends
  // when its condition does.
  {
    DrainQueue();
    PostQuitMessage(3);
    int turns = 0;
    WaitProcessingMessages([&] { return ++turns < 4; }, 1);
    MSG quit{};
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
  }
}

}  // namespace
}  // namespace kestrova

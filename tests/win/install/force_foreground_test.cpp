// ForceForeground: the program's own click that lets it bring its window to the front lands on its 1 by 1
// window at the screen's corner, wherever the pointer is when the system handles that click, and the
// pointer is put back where the user left it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <future>
#include <thread>

#include "foundation/win_handle.h"
#include "install/install_flows_win.h"
#include "win/reference_world_win.h"

namespace kestrova {
namespace {

using testing::WaitFor;

UniqueWindow MakeWindow(const char* className, const char* title, DWORD exStyle, int left, int top, int width,
                        int height) {
  return UniqueWindow(CreateWindowExA(exStyle, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, left, top,
                                      width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
}

TEST(ForceForeground, BringsTheWindowToTheFrontAndPutsTheMouseBack) {
  const UniqueWindow target = MakeWindow("STATIC", "target", 0, 100, 100, 200, 100);
  const UniqueWindow other = MakeWindow("STATIC", "other", 0, 100, 100, 200, 100);
  ASSERT_TRUE(target && other);
  SetForegroundWindow(other.get());
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other.get(); }, 5000));
  SetCursorPos(321, 234);
  POINT before{};
  GetCursorPos(&before);
  ForceForeground(target.get());
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == target.get(); }, 5000));
  POINT after{};
  GetCursorPos(&after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  ForceForeground(nullptr);  // no window: nothing happens
}

// The buttons that reached the window under the user's pointer.
struct Buttons {
  std::atomic<int> left{0}, rightUp{0};
};
Buttons g_underPointer;

LRESULT CALLBACK RecordButtons(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) ++g_underPointer.left;
  if (msg == WM_RBUTTONUP) ++g_underPointer.rightUp;
  return DefWindowProcA(window, msg, wParam, lParam);
}

// The pointer going back under the user's hand before the system handles the program's click, as on
// Windows when the program puts it back before its queued click was handled: a low-level mouse hook on a
// thread of its own moves it there when the first injected event passes.
POINT g_userPoint{};
std::atomic<bool> g_pointerMoved{false};

LRESULT CALLBACK MovePointerBack(int code, WPARAM wParam, LPARAM lParam) {
  const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && (event->flags & LLMHF_INJECTED) && !g_pointerMoved.exchange(true)) {
    SetCursorPos(g_userPoint.x, g_userPoint.y);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class PointerMover {
 public:
  PointerMover() {
    std::promise<bool> installed;
    std::future<bool> ready = installed.get_future();
    thread_ = std::thread([this, &installed] {
      threadId_ = GetCurrentThreadId();
      HHOOK hook = SetWindowsHookExA(WH_MOUSE_LL, MovePointerBack, GetModuleHandleA(nullptr), 0);
      installed.set_value(hook != nullptr);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      if (hook) UnhookWindowsHookEx(hook);
    });
    ok_ = ready.get();
  }
  ~PointerMover() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  PointerMover(const PointerMover&) = delete;
  PointerMover& operator=(const PointerMover&) = delete;
  bool ok() const { return ok_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  bool ok_ = false;
};

// An injected right click at a screen point, in the absolute coordinates SendInput takes.
void RightClickAt(POINT at) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT click[2] = {};
  for (INPUT& event : click) {
    event.type = INPUT_MOUSE;
    event.mi.dx = (at.x * 65536 + width - 1) / width;
    event.mi.dy = (at.y * 65536 + height - 1) / height;
  }
  click[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_RIGHTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_RIGHTUP;
  ASSERT_EQ(SendInput(2, click, sizeof(INPUT)), 2u);
}

TEST(ForceForeground, NeverClicksWhereTheUsersPointerIs) {
  WNDCLASSA recorder{};
  recorder.lpfnWndProc = RecordButtons;
  recorder.hInstance = GetModuleHandleA(nullptr);
  recorder.lpszClassName = "TestUnderThePointer";
  ASSERT_TRUE(RegisterClassA(&recorder));
  const UniqueWindow underPointer =
      MakeWindow("TestUnderThePointer", "under the pointer", WS_EX_TOPMOST, 400, 300, 200, 200);
  const UniqueWindow target = MakeWindow("STATIC", "target", 0, 100, 100, 200, 100);
  ASSERT_TRUE(underPointer && target);
  g_userPoint = {500, 400};
  SetCursorPos(g_userPoint.x, g_userPoint.y);
  ASSERT_EQ(WindowFromPoint(g_userPoint), underPointer.get());
  {
    PointerMover mover;
    ASSERT_TRUE(mover.ok());
    ForceForeground(target.get());
    EXPECT_TRUE(g_pointerMoved);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == target.get(); }, 5000));
    POINT after{};
    GetCursorPos(&after);
    EXPECT_EQ(after.x, g_userPoint.x);
    EXPECT_EQ(after.y, g_userPoint.y);
  }
  // Input is handled in order: once a later click has reached the window, the program's click has been
  // handled too, and it must not have been there.
  RightClickAt(g_userPoint);
  ASSERT_TRUE(WaitFor([] { return g_underPointer.rightUp > 0; }, 30000));
  EXPECT_EQ(g_underPointer.left, 0);
}

}  // namespace
}  // namespace kestrova

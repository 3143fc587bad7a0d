// The tray icon against a shell that the test plays: one whose tray is not up yet when the program wants
// its icon (a log-on start), one that comes up later with or without its "TaskbarCreated" broadcast, one
// that restarts, and one whose add went through although it answered with a failure.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <vector>

#include "app/tray_icon_win.h"
#include "win/reference_world_win.h"

namespace kestrova {
namespace {

using testing::WaitFor;

// The shell's notification area as far as one icon goes.
struct FakeShell {
  bool up = false;        // the tray is there and answers
  bool addFails = false;  // an add that takes the icon and still reports a failure (a time-out)
  bool holds = false;     // the icon is in the tray
  std::vector<DWORD> calls;

  bool Notify(DWORD action) {
    calls.push_back(action);
    if (!up) return false;
    switch (action) {
      case NIM_ADD: {
        const bool was = holds;
        holds = true;
        return !was && !addFails;
      }
      case NIM_MODIFY:
        return holds;
      case NIM_DELETE: {
        const bool was = holds;
        holds = false;
        return was;
      }
      default:
        return false;
    }
  }
  TTrayIcon::ShellNotify Link() {
    return [this](DWORD action, NOTIFYICONDATAA&) { return Notify(action); };
  }
};

void TaskbarCreated(TTrayIcon& tray) {
  SendMessageA(tray.WindowHandle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
}

TEST(TrayIcon, AnIconTheAbsentTrayRefusedIsAddedOnceTheTrayIsCreated) {
  // Told by the new shell's broadcast.
  {
    FakeShell shell;
    TTrayIcon tray(shell.Link());
    tray.SetVisible(true);
    EXPECT_FALSE(shell.holds);
    EXPECT_FALSE(tray.Shown());
    EXPECT_TRUE(tray.Visible());
    shell.up = true;
    TaskbarCreated(tray);
    EXPECT_TRUE(shell.holds);
    EXPECT_TRUE(tray.Shown());
  }
  // A shell that never broadcasts: the retry timer finds it.
  {
    FakeShell shell;
    TTrayIcon tray(shell.Link());
    tray.SetVisible(true);
    ASSERT_FALSE(shell.holds);
    shell.up = true;
    EXPECT_TRUE(WaitFor([&] { return shell.holds; }, 60000));
    EXPECT_TRUE(tray.Shown());
    // Once taken, the timer offers nothing more.
    const size_t calls = shell.calls.size();
    SendMessageA(tray.WindowHandle(), WM_TIMER, TTrayIcon::kRetryTimerId, 0);
    EXPECT_EQ(shell.calls.size(), calls);
  }
}

TEST(TrayIcon, ARestartedShellGetsTheIconBack) {
  FakeShell shell;
  shell.up = true;
  TTrayIcon tray(shell.Link());
  tray.SetVisible(true);
  ASSERT_TRUE(shell.holds);
  shell.holds = false;  // the old shell's icons went with it
  TaskbarCreated(tray);
  EXPECT_TRUE(shell.holds);
  // A broadcast while the shell still holds the icon leaves it shown.
  TaskbarCreated(tray);
  EXPECT_TRUE(shell.holds);
  EXPECT_TRUE(tray.Shown());
  // Not wanted: a new shell gets nothing.
  tray.SetVisible(false);
  TaskbarCreated(tray);
  EXPECT_FALSE(shell.holds);
}

TEST(TrayIcon, HidingRemovesTheIconWhateverTheAddAnswered) {
  // The add went through while it reported a failure: the icon counts as shown, and hiding removes it.
  {
    FakeShell shell;
    shell.up = true;
    shell.addFails = true;
    TTrayIcon tray(shell.Link());
    tray.SetVisible(true);
    ASSERT_TRUE(shell.holds);
    EXPECT_TRUE(tray.Shown());
    tray.SetVisible(false);
    EXPECT_FALSE(shell.holds);
    EXPECT_EQ(shell.calls.back(), static_cast<DWORD>(NIM_DELETE));
  }
  // Hidden while the tray was still absent: removed all the same, and no later retry adds it.
  {
    FakeShell shell;
    TTrayIcon tray(shell.Link());
    tray.SetVisible(true);
    tray.SetVisible(false);
    EXPECT_EQ(shell.calls.back(), static_cast<DWORD>(NIM_DELETE));
    shell.up = true;
    const size_t calls = shell.calls.size();
    SendMessageA(tray.WindowHandle(), WM_TIMER, TTrayIcon::kRetryTimerId, 0);
    EXPECT_EQ(shell.calls.size(), calls);
    EXPECT_FALSE(shell.holds);
  }
}

}  // namespace
}  // namespace kestrova

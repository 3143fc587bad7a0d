#pragma once
// Drives a modal window from inside its own message loop: a timer runs one step per tick; while a
// message dialog is up, the tick answers it with its first button instead.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/timer_ex_win.h"

namespace kestrova::test {

// A left click, as the user makes it, posted to the window at (x, y) of its client area.
void PostClick(HWND window, int x = 2, int y = 2);

class WindowScript {
 public:
  // A step answers false to be run again at the next tick (waiting on a condition).
  using Step = std::function<bool()>;
  // With `answerDialogs` false, message dialogs are left to the user (a program shown for screenshots
  // or driven from outside).
  explicit WindowScript(std::vector<Step> steps, unsigned intervalMs = 30, bool answerDialogs = true);
  // The texts of the message dialogs answered so far.
  const std::vector<std::string>& dialogs() const { return dialogs_; }
  bool finished() const { return next_ >= steps_.size(); }

 private:
  void Tick();
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool running_ = false;
  bool answerDialogs_;
  std::vector<std::string> dialogs_;
  TTimerEx timer_;
};

}  // namespace kestrova::test

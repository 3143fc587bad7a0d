#pragma once
// The timer behind every timer of the program: window timer 1 on a hidden message window of its own.

#include <windows.h>

#include <functional>
#include <memory>

#include "ui/window_win.h"

namespace kestrova {

class TTimerEx {
 public:
  TTimerEx();
  ~TTimerEx();
  TTimerEx(const TTimerEx&) = delete;
  TTimerEx& operator=(const TTimerEx&) = delete;

  bool Enabled() const { return enabled_; }
  unsigned Interval() const { return interval_; }
  // Each setter restarts the timer.
  void SetEnabled(bool enabled);
  void SetInterval(unsigned milliseconds);
  void SetOnTimer(std::function<void()> onTimer);

  // The hidden window, for tests of the retry.
  HWND WindowHandle() const;

 private:
  class HiddenWindow;
  void Restart();
  void Tick();

  bool enabled_ = true;
  unsigned interval_ = 1000;
  std::function<void()> onTimer_;
  std::unique_ptr<HiddenWindow> window_;
};

}  // namespace kestrova

#include "ui/timer_ex_win.h"

#include "ui/application_win.h"

namespace kestrova {

class TTimerEx::HiddenWindow : public Window {
 public:
  explicit HiddenWindow(TTimerEx& owner) : owner_(owner) {
    WindowSpec desc;
    desc.className = "TTimerExWindow";
    desc.parent = HWND_MESSAGE;
    CreateWindowFor(desc);
  }

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_TIMER && wParam == 1) {
      owner_.Tick();
      return 0;
    }
    return Default(msg, wParam, lParam);
  }

 private:
  TTimerEx& owner_;
};

TTimerEx::TTimerEx() : window_(std::make_unique<HiddenWindow>(*this)) {}

TTimerEx::~TTimerEx() {
  enabled_ = false;
  if (window_ && window_->hwnd()) KillTimer(window_->hwnd(), 1);
}

HWND TTimerEx::WindowHandle() const { return window_ ? window_->hwnd() : nullptr; }

void TTimerEx::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void TTimerEx::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void TTimerEx::SetOnTimer(std::function<void()> onTimer) {
  onTimer_ = std::move(onTimer);
  Restart();
}

void TTimerEx::Restart() {
  KillTimer(window_->hwnd(), 1);
  if (interval_ == 0 || !enabled_ || !onTimer_) return;
  // Without its window SetTimer would make a thread timer that no window ever receives.
  if (window_->hwnd() && SetTimer(window_->hwnd(), 1, interval_, nullptr)) return;
  // A window the timer cannot be set on is replaced once; a second failure leaves the timer silent.
  window_ = std::make_unique<HiddenWindow>(*this);
  SetTimer(window_->hwnd(), 1, interval_, nullptr);
}

void TTimerEx::Tick() {
  try {
    if (onTimer_) onTimer_();
  } catch (...) {
    ReportCurrentException();
  }
}

}  // namespace kestrova

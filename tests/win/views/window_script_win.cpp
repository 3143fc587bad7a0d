/*
 * Runs the steps one per timer tick, moving past a step only when it returns true; while a visible
 * TFDialog exists, a tick instead records its text and clicks its OK button, and running_ keeps
 * steps from being re-entered.
 */
#include "win/views/window_script_win.h"

#include "ui/message_dialog_win.h"
#include "ui/window_win.h"

namespace kestrova::test {

void PostClick(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(window, WM_LBUTTONUP, 0, at);
}

WindowScript::WindowScript(std::vector<Step> steps, unsigned intervalMs, bool answerDialogs)
    : steps_(std::move(steps)), answerDialogs_(answerDialogs) {
  timer_.SetInterval(intervalMs);
  timer_.SetOnTimer([this] { Tick(); });
  timer_.SetEnabled(true);
}

void WindowScript::Tick() {
  HWND dialog = answerDialogs_ ? FindWindowA("TFDialog", nullptr) : nullptr;
  if (dialog && IsWindowVisible(dialog)) {
    if (auto* form = dynamic_cast<TFDialog*>(Window::FromHandle(dialog))) {
      dialogs_.push_back(form->Text());
      PostClick(form->OkButton().hwnd());
    }
    return;
  }
  // A step that opens a nested modal loop must not be entered again from inside it.
  if (running_ || finished()) return;
  running_ = true;
  // A step returning false leaves next_ unchanged, so the same step runs again next tick.
  if (steps_[next_]()) ++next_;
  running_ = false;
}

}  // namespace kestrova::test

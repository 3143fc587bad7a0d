#pragma once
// The splash: a small window that asks the user to wait, with a running marquee, shown over the
// disabled main window while the program works. The user cannot close it.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/gdi_win.h"
#include "ui/pixels.h"
#include "ui/shadow_win.h"
#include "ui/text_fit_win.h"
#include "ui/timer_ex_win.h"
#include "ui/window_win.h"

namespace kestrova {

class TfSplash : public Window, public DrawsTexts {
 public:
  static constexpr int kWidth = 374;
  static constexpr int kHeight = 205;
  static constexpr RECT kMarqueeBox{8, 178, 8 + 366, 178 + 23};  // PaintBox1
  static constexpr RECT kActionBox{2, 151, 2 + 369, 151 + 25};   // lAction

  TfSplash();
  bool Create();

  void Start(const std::string& text);
  void Finish();

  bool ClosingAllowed() const { return closingAllowed_; }
  int MarqueePosition() const { return position_; }
  HWND OverlayHandle() const { return overlay_ ? overlay_->hwnd() : nullptr; }
  const std::string& Action() const { return action_; }
  static constexpr RECT kTaglineBox{111, 113, 111 + 258, 113 + 16};  // under the product name
  std::vector<DrawnText> DrawnTexts() override;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // FormClose: answers false (the close is refused) while closing is not allowed; otherwise the close
  // goes on, and only hides the splash.
  bool FormClose();
  void DrawMarquee(HDC dc, int position) const;
  void TimerProgressTimer();

  Image32 banner_;  // Image1
  std::string action_;
  UniqueFont actionFont_;
  UniqueFont taglineFont_;
  TTimerEx timerProgress_;
  bool closingAllowed_ = true;
  std::unique_ptr<TfShadow> overlay_;
  int position_ = 0;
  int drawnPosition_ = -3;
};

// The one splash of the program, made on first use.
TfSplash& Splash();
// Callers disable the main window before ShowSplash; HideSplash enables it again.
void ShowSplash(const std::string& text);
void HideSplash();

}  // namespace kestrova

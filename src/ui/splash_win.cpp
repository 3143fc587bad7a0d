/*
 * Runs the program's single splash window. ShowSplash resets the marquee, starts its 60 ms timer,
 * lays a shadow over the blocked window and shows the splash with the given text. HideSplash
 * restores a minimised main window, allows closing, lets FormClose enable the main window and stop
 * the timer, drops the overlay and hides the splash. While the splash is shown, WM_CLOSE is
 * refused. Each timer tick draws the marquee straight onto the window and advances its position,
 * and Paint redraws the whole face at the position last drawn.
 */
#include "ui/splash_win.h"

#include "foundation/debug_log.h"
#include "localisation/localizer.h"
#include "ui/application_win.h"
#include "ui/dpi_scale_win.h"
#include "ui/marquee.h"
#include "ui/picture_win.h"

namespace kestrova {

TfSplash::TfSplash() {
  // Nothing ticks until Start; the callback captures this, which stays valid because the splash is
  // a function-local static.
  timerProgress_.SetEnabled(false);
  timerProgress_.SetInterval(60);
  timerProgress_.SetOnTimer([this] { TimerProgressTimer(); });
}

bool TfSplash::Create() {
  banner_ = LoadScaledPicture("SPLASH_BANNER");
  action_ = Tr("Please wait...");
  WindowSpec desc;
  desc.className = "TfSplash";
  desc.caption = "Kestrova Updater";
  desc.style = WS_POPUP | WS_SYSMENU;
  desc.PlaceAt(CentredOnScreen(kWidth, kHeight, SystemDpi()));
  if (!CreateWindowFor(desc)) return false;
  // The fonts follow the window's Dpi(), so they are made only once the window exists.
  DpiChanged();
  return true;
}

void TfSplash::DpiChanged() {
  actionFont_ = MakeFont({"Tahoma", 13}, Dpi());
  taglineFont_ = MakeFont({"Tahoma", 12}, Dpi());
}

void TfSplash::Start(const std::string& text) {
  position_ = 0;
  timerProgress_.SetEnabled(true);
  overlay_ = ShowShadow();
  // From here until Finish, closingAllowed_ is false and every WM_CLOSE is swallowed.
  closingAllowed_ = false;
  action_ = text;
  Invalidate();
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  UpdateWindow(hwnd());
}

void TfSplash::Finish() {
  // Each step on its own: hiding the splash never fails as a whole.
  try {
    // A minimised main window is restored, so it is on screen when activation returns to it.
    if (HWND main = MainWindow(); main && IsIconic(main)) ShowWindow(main, SW_RESTORE);
    closingAllowed_ = true;
  } catch (...) {
    ReportCurrentException();
  }
  try {
    // FormClose enables the main window, stops the timer and drops the overlay. The reset below
    // runs again in case FormClose threw before reaching it.
    FormClose();
  } catch (...) {
    ReportCurrentException();
  }
  try {
    overlay_.reset();
  } catch (...) {
    ReportCurrentException();
  }
  // Hidden only after the main window is enabled again.
  ShowWindow(hwnd(), SW_HIDE);
}

bool TfSplash::FormClose() {
  if (!closingAllowed_) return false;
  if (HWND main = MainWindow(); main && !IsWindowEnabled(main)) EnableWindow(main, TRUE);
  timerProgress_.SetEnabled(false);
  overlay_.reset();
  DebugLog("S-a inchis (oare?)");
  return true;
}

void TfSplash::DrawMarquee(HDC dc, int position) const {
  const int width = kMarqueeBox.right - kMarqueeBox.left;
  for (int i = 0; i < MarqueeCellCount(width); ++i) {
    const int left = kMarqueeBox.left + i * kMarqueeCellPitch;
    const RECT cell =
        ScaledRect(RECT{left, kMarqueeBox.top, left + kMarqueeCellWidth, kMarqueeBox.bottom}, Dpi());
    FillSolid(dc, cell, MarqueeCellLit(position, i) ? RGB(48, 145, 219) : RGB(0, 0, 0));
  }
}

void TfSplash::TimerProgressTimer() {
  {
    WindowDc dc(hwnd());
    // The tick draws with a window DC instead of invalidating, so only the marquee cells are
    // redrawn. drawnPosition_ keeps what is on screen for the next full Paint.
    DrawMarquee(dc.get(), position_);
  }
  drawnPosition_ = position_;
  position_ = NextMarqueePosition(position_, kMarqueeBox.right - kMarqueeBox.left);
}

std::vector<DrawnText> TfSplash::DrawnTexts() {
  // Uses the same texts, fonts and scaled boxes that Paint draws, so the text-fit check measures
  // what the user sees.
  return {DrawnText{action_, actionFont_.get(), DT_CENTER | DT_WORDBREAK, ScaledRect(kActionBox, Dpi())},
          DrawnText{Tr("Keeping your applications up to date"), taglineFont_.get(), DT_SINGLELINE,
                    ScaledRect(kTaglineBox, Dpi())}};
}

void TfSplash::Paint(HDC dc) {
  const int width = ClientWidth(), height = ClientHeight();
  FillSolid(dc, RECT{0, 0, width, height}, RGB(255, 255, 255));
  // Drawn one pixel in, inside the one-pixel frame that is drawn last, over everything else.
  if (!banner_.Empty()) DrawPicture(dc, banner_, Scale(1), Scale(1), Scale(373), Scale(146));
  {
    SelectScope select(dc, taglineFont_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT r = ScaledRect(kTaglineBox, Dpi());
    DrawTextA(dc, Tr("Keeping your applications up to date").c_str(), -1, &r,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
  {
    SelectScope select(dc, actionFont_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT r = ScaledRect(kActionBox, Dpi());
    DrawTextA(dc, action_.c_str(), -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  }
  DrawMarquee(dc, drawnPosition_);
  FrameSolid(dc, RECT{0, 0, width, height}, RGB(0, 0, 0), Scale(1));
}

LRESULT TfSplash::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    // Hidden only after the handler enabled the main window, so that the activation returns to it.
    if (FormClose()) ShowWindow(hwnd(), SW_HIDE);
    return 0;
  }
  return Default(msg, wParam, lParam);
}

TfSplash& Splash() {
  static TfSplash splash;
  // A failed Create leaves hwnd null, so the next call tries to create the window again.
  if (!splash.hwnd()) splash.Create();
  return splash;
}

void ShowSplash(const std::string& text) { Splash().Start(text); }

void HideSplash() { Splash().Finish(); }

}  // namespace kestrova

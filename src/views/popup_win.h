#pragma once
// The update notification popup: a small window that slides up beside the tray to say that updates were
// found (with their count) or that an automatic update run has finished. It never takes the focus from
// the window the user is working in, and it has no taskbar button.

#include <windows.h>

#include <functional>
#include <string>

#include "foundation/win_handle.h"
#include "ui/image_button_win.h"
#include "ui/label_win.h"
#include "ui/pixels.h"
#include "ui/timer_ex_win.h"
#include "ui/window_win.h"

namespace kestrova {

// A top-level form without taskbar button: its owner is a hidden dialog-class window of its own.
class TFormNoTask : public Window {
 public:
  ~TFormNoTask() override;
  HWND OwnerWindow() const { return owner_.get(); }

 protected:
  bool CreateNoTaskForm(const WindowSpec& desc);

 private:
  UniqueWindow owner_;
};

class TFBabula : public TFormNoTask {
 public:
  static constexpr int kWidth = 293;
  static constexpr int kHeight = 144;
  static constexpr int kSlideStep = 15;  // at 96 DPI, like the sizes

  // `openMain` is the tray icon's double-click action (show the main window and bring it forward).
  explicit TFBabula(std::function<void()> openMain);
  bool Create();

  // Counting: the update count, "updates", "Click here for details"; else "...", "Done" and
  // "Click to close this notification".
  void SetPopupMode(bool counting);
  // The message, in Tahoma 11 px, or down to 9 px when its lines would not fit the label otherwise.
  void SetMessage(const std::string& text);
  // Places the popup just below the work area at the screen's right edge, shows it without
  // activating it and starts the slide.
  void ShowPopup();
  void Close();

  void timerShowTimer();
  void FormClick();
  void bCloseClick() { Close(); }

  bool Sliding() const { return timerShow_.Enabled(); }
  TLabel& CountLabel() { return lu4_; }
  TLabel& CountShadow() { return lu3_; }
  TLabel& WordLabel() { return lu1_; }
  TLabel& WordShadow() { return lu2_; }
  TLabel& MessageLabel() { return lUpdates_; }
  TLabel& ClickLabel() { return lClick_; }
  TImageButton& CloseButton() { return bClose_; }

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;
  SIZE DesignClientSize() const override { return SIZE{kWidth, kHeight}; }

 private:
  // The word under the count in the largest size that fits its label.
  void FitWord(const std::string& word);
  void FormClose();
  void MoveTo(int top);

  std::function<void()> openMain_;
  // Image1, iUpdates and iClose: drawn by the form itself, so that every control over them shows them.
  ScalablePicture image1_, iUpdates_, iClose_;
  TLabel lu3_, lu4_, lu2_, lu1_, lUpdates_, lClick_;
  TImageButton bClose_;
  TTimerEx timerShow_;
  int top_ = 0;
  bool closed_ = false;
};

// How a caller shows a popup: a new one (owned by the list of open popups, freed when it closes) with
// the message and the mode, shown and sliding.
TFBabula* ShowNotificationPopup(const std::string& message, bool counting, std::function<void()> openMain);
// Every popup still open (the "FBabula" forms); closing one frees it.
std::vector<TFBabula*> OpenPopups();
void CloseAllPopups();

}  // namespace kestrova

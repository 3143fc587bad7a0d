#pragma once
// The information hint: a rounded bubble with an application's name and description, opened by the
// Info button of an application row, with a "Read more" link when the news hold a review of the
// application. It closes as soon as the mouse leaves it, on Esc, on the mouse wheel, when another
// window comes forward, and with its close button.

#include <windows.h>

#include <functional>
#include <string>

#include "catalogue/news.h"
#include "ui/image_button_win.h"
#include "ui/label_win.h"
#include "ui/pixels.h"
#include "ui/timer_ex_win.h"
#include "ui/transparent_image_win.h"
#include "ui/window_win.h"

namespace kestrova {

class TfHint : public Window {
 public:
  static constexpr int kWidth = 216;
  static constexpr int kHeight = 141;
  // The form's colour and its transparent colour: the bubble's corners in this colour are cut away.
  static constexpr COLORREF kTransparentColour = RGB(255, 0, 0);

  // `openReview` opens a news entry's review page (OpenNewsReview in the program).
  explicit TfHint(std::function<void(const TOneNews&)> openReview);
  bool Create(HWND owner);

  void SetTexts(const std::string& appName, const std::string& description);
  // Shows "Read more" for this review entry; none hides it.
  void SetReviewEntry(NewsPtr entry);
  void ShowAt(int left, int top);
  void Close();

  void FormShow();
  void tmMouseTimer();
  void bCloseClick() { Close(); }
  void FormKeyDown(WPARAM key);
  void lCommentClick();

  bool Watching() const { return tmMouse_.Enabled(); }
  const NewsPtr& ReviewEntry() const { return reviewEntry_; }
  TLabel& AppNameLabel() { return lAppName_; }
  TLabel& HintLabel() { return lHint_; }
  TLabel& CommentLabel() { return lComment_; }
  TTransparentImage& CommentImage() { return iComment_; }
  TImageButton& CloseButton() { return bClose_; }

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void FormClose();

  std::function<void(const TOneNews&)> openReview_;
  ScalablePicture image1_;  // the bubble, drawn by the form so that the controls over it show it
  TLabel lAppName_, lHint_, lComment_;
  TTransparentImage iComment_;
  TImageButton bClose_;
  TTimerEx tmMouse_;
  NewsPtr reviewEntry_;
  bool mouseSeen_ = false;  // the cursor has been over the hint since it showed
  bool closed_ = false;
};

// Where the hint of an Info button whose top-left is at `button` (screen coordinates) opens: its left edge
// at the button's x minus the hint's width plus 100, its top at the button's y, so that the cursor resting
// on the button is inside it; moved as little as needed to lie on the work area of the button's monitor.
POINT HintPlaceFor(POINT button, int dpi);

// Opens the hint of an application at a place on the screen (the main window puts it under the cursor
// resting on the Info button), with "Read more" when the news entries hold a review of it. The hint
// becomes the one shown last; it frees itself when it closes.
TfHint* ShowAppHint(const TOneApp& app, const NewsList& entries, int left, int top,
                    std::function<void(const TOneNews&)> openReview);
// The hint shown last, until it closes.
TfHint* HintShownLast();

// For the program's message filter: the wheel closes the hint shown last (and still scrolls), and a
// hint sees its keys before its controls do. True when the message was used up.
bool HintMessageFilter(MSG& msg);

}  // namespace kestrova

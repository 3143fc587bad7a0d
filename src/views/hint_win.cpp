/*
 * Builds, shows and tears down the application hint bubble. ShowAppHint creates a TfHint, hands
 * ownership to a process-wide OwnedWindows store, fills in its texts and review link, records it
 * as the hint shown last and shows it. A 30 ms timer then watches the cursor and the foreground
 * window. Every way of closing goes through Close, which runs FormClose once: it hides the window
 * and posts a message on which the store frees the object, so the object outlives the handler that
 * closed it. HintMessageFilter lets the program's message loop route the wheel and Esc to hints.
 */
#include "views/hint_win.h"

#include <algorithm>

#include "localisation/localizer.h"
#include "ui/dpi_scale_win.h"
#include "ui/gdi_win.h"
#include "ui/picture_win.h"
#include "views/popup_owned_win.h"

namespace kestrova {

namespace {

OwnedWindows<TfHint>& Hints() {
  static OwnedWindows<TfHint> hints;
  return hints;
}

constexpr RECT kHintBox{7, 32, 7 + 202, 32 + 81};  // lHint's place

// The description's height (at 96 DPI) when wrapped in lHint's width at `dpi`, at most the box's height.
int WrappedHeight(const std::string& text, int dpi) {
  // Measures on a screen DC with the same font the label uses; DT_CALCRECT only fills r.bottom and
  // draws nothing. The result is converted back to 96 DPI, rounding up, and capped at 81, the
  // box's height.
  WindowDc screen(nullptr);
  UniqueFont font = MakeFont({"Tahoma", 11}, dpi);
  SelectScope select(screen.get(), font.get());
  const RECT box = ScaledRect(kHintBox, dpi);
  RECT r{0, 0, box.right - box.left, 0};
  DrawTextA(screen.get(), text.c_str(), -1, &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  return std::min<int>(UnscaledUp(r.bottom, dpi), kHintBox.bottom - kHintBox.top);
}

TfHint*& ShownLast() {
  static TfHint* hint = nullptr;
  return hint;
}

TfHint* HintOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  return dynamic_cast<TfHint*>(Window::FromHandle(GetAncestor(hwnd, GA_ROOT)));
}

}  // namespace

TfHint::TfHint(std::function<void(const TOneNews&)> openReview) : openReview_(std::move(openReview)) {
  // The timer starts disabled; FormShow turns it on once the hint is on screen.
  tmMouse_.SetEnabled(false);
  tmMouse_.SetInterval(30);
  tmMouse_.SetOnTimer([this] { tmMouseTimer(); });
}

bool TfHint::Create(HWND owner) {
  // The key colour around the corners is no colour of the bubble's: resampled, it must not tint its edge.
  image1_ = LoadScaledPicture("HINT_BUBBLE").Mapped([](const Image32& bubble) {
    return KeyedOut(bubble, GetBValue(kTransparentColour), GetGValue(kTransparentColour),
                    GetRValue(kTransparentColour));
  });
  WindowSpec desc;
  desc.className = "TfHint";
  desc.style = WS_POPUP | WS_CLIPCHILDREN;
  desc.exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW;
  desc.width = Scaled(kWidth, LayoutDpi(owner));
  desc.height = Scaled(kHeight, LayoutDpi(owner));
  desc.parent = owner;
  if (!CreateWindowFor(desc)) return false;
  // Pixels in kTransparentColour become see-through, which cuts the bubble's rounded corners out
  // of the rectangular window.
  SetLayeredWindowAttributes(hwnd(), kTransparentColour, 0, LWA_COLORKEY);

  lAppName_.Create(hwnd(), 8, 8, 177, 13);
  lAppName_.SetFont("Tahoma", 11, true);
  lHint_.Create(hwnd(), kHintBox.left, kHintBox.top, kHintBox.right - kHintBox.left,
                kHintBox.bottom - kHintBox.top);
  lHint_.SetFont("Tahoma", 11);
  lHint_.SetFormat(DT_LEFT | DT_WORDBREAK);
  iComment_.Create(hwnd(), 7, 114, 26, 24);
  iComment_.SetPicture(LoadScaledPicture("HINT_COMMENT"));
  iComment_.SetBackdrop(hwnd());
  iComment_.SetHandCursor(true);
  iComment_.anchorRight = true;
  lComment_.Create(hwnd(), 38, 115, 163, 19, Tr("Read more"));
  lComment_.SetFont("Tahoma", 11, false, true);
  lComment_.SetFormat(DT_LEFT | DT_VCENTER);
  lComment_.SetHandCursor(true);
  iComment_.OnClick = lComment_.OnClick = [this] { lCommentClick(); };
  iComment_.SetVisible(false);
  lComment_.SetVisible(false);
  bClose_.Create(hwnd(), 197, 3, 16, 16);  // the bubble shows the cross under it
  bClose_.SetHandCursor(true);
  bClose_.anchorRight = true;
  bClose_.OnClick = [this] { bCloseClick(); };
  return true;
}

void TfHint::SetTexts(const std::string& appName, const std::string& description) {
  lAppName_.SetText(appName);
  lHint_.SetText(description);
  // Wrapped text is centred vertically in the box by placing the label around it.
  const int height = WrappedHeight(description, Dpi());
  const int boxHeight = kHintBox.bottom - kHintBox.top;
  lHint_.Place(DesignRect{kHintBox.left, kHintBox.top + (boxHeight - height) / 2,
                          kHintBox.right - kHintBox.left, std::max(height, 1)});
}

void TfHint::SetReviewEntry(NewsPtr entry) {
  reviewEntry_ = std::move(entry);
  iComment_.SetVisible(reviewEntry_ != nullptr);
  lComment_.SetVisible(reviewEntry_ != nullptr);
}

void TfHint::ShowAt(int left, int top) {
  SetWindowPos(hwnd(), HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
  ShowWindow(hwnd(), SW_SHOW);
  // The window must be in front before the timer starts, since any tick that finds another
  // foreground window closes the hint.
  SetForegroundWindow(hwnd());
  FormShow();
}

void TfHint::FormShow() { tmMouse_.SetEnabled(true); }

void TfHint::tmMouseTimer() {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT r{};
  GetWindowRect(hwnd(), &r);
  // The window's edges count as inside.
  const bool inside = cursor.x >= r.left && cursor.x <= r.right && cursor.y >= r.top && cursor.y <= r.bottom;
  // A hint opened from the keyboard has no mouse on it: it waits until the mouse has come over it.
  mouseSeen_ = mouseSeen_ || inside;
  if ((mouseSeen_ && !inside) || GetForegroundWindow() != hwnd()) Close();
}

void TfHint::FormKeyDown(WPARAM key) {
  if (key == VK_ESCAPE) Close();
}

void TfHint::lCommentClick() {
  if (reviewEntry_ && openReview_) openReview_(*reviewEntry_);
}

void TfHint::Close() {
  // closed_ makes Close act once, although the timer, WM_CLOSE, Esc and the close button can all
  // reach it.
  if (closed_) return;
  closed_ = true;
  FormClose();
}

void TfHint::FormClose() {
  reviewEntry_.reset();
  tmMouse_.SetEnabled(false);
  // A newer hint may have taken the reference already; it keeps it.
  if (ShownLast() == this) ShownLast() = nullptr;
  ShowWindow(hwnd(), SW_HIDE);
  // The object is freed on a posted message rather than here, so it still exists while the current
  // handler returns. On kFreeWindowMessage the store frees it.
  PostMessageA(hwnd(), kFreeWindowMessage, 0, 0);
}

void TfHint::Paint(HDC dc) {
  FillSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, kTransparentColour);
  // Wholly the bubble or wholly the key colour: a blend of the two would show.
  if (!image1_.Empty()) DrawPicture(dc, HardEdged(image1_.ForDpi(Dpi())), 0, 0);
}

LRESULT TfHint::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
      FormKeyDown(wParam);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case kFreeWindowMessage:
      Hints().Free(this);  // the object is gone from here on
      return 0;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

POINT HintPlaceFor(POINT button, int dpi) {
  const int width = Scaled(TfHint::kWidth, dpi), height = Scaled(TfHint::kHeight, dpi);
  // Example at 96 DPI: a button at x = 500 gives a left edge of 500 - 216 + 100 = 384. The hint's
  // right edge then lies at 600, 100 pixels right of the button's left edge.
  POINT place{button.x - width + Scaled(100, dpi), button.y};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // Without monitor information the unclamped place is used.
  if (!GetMonitorInfoA(MonitorFromPoint(button, MONITOR_DEFAULTTONEAREST), &monitor)) return place;
  const RECT& area = monitor.rcWork;
  // Clamping keeps the whole hint on the work area. When the hint is larger than the work area,
  // the left and top edges win.
  place.x = std::max<LONG>(area.left, std::min<LONG>(place.x, area.right - width));
  place.y = std::max<LONG>(area.top, std::min<LONG>(place.y, area.bottom - height));
  return place;
}

TfHint* ShowAppHint(const TOneApp& app, const NewsList& entries, int left, int top,
                    std::function<void(const TOneNews&)> openReview) {
  auto hint = std::make_unique<TfHint>(std::move(openReview));
  // A hint that fails to create is dropped with its unique_ptr and nullptr is returned. Otherwise
  // the store owns it, and the returned pointer stays valid until the hint closes.
  if (!hint->Create(nullptr)) return nullptr;
  TfHint& shown = Hints().Add(std::move(hint));
  shown.SetTexts(app.name, app.description);
  shown.SetReviewEntry(ReviewEntryFor(app, entries));
  ShownLast() = &shown;
  shown.ShowAt(left, top);
  return &shown;
}

TfHint* HintShownLast() { return ShownLast(); }

bool HintMessageFilter(MSG& msg) {
  if (msg.message == WM_MOUSEWHEEL) {
    if (TfHint* hint = ShownLast()) hint->Close();
    // Returning false lets the wheel message still reach its own window.
    return false;
  }
  if (msg.message == WM_KEYDOWN) {
    // HintOf looks at the root window of the message's target. Esc on any of the hint's controls
    // therefore reaches the hint and is used up.
    if (TfHint* hint = HintOf(msg.hwnd); hint && msg.wParam == VK_ESCAPE) {
      hint->FormKeyDown(msg.wParam);
      return true;
    }
  }
  return false;
}

}  // namespace kestrova

/*
 * A child window that shows a picture at its DPI. The picture is copied straight, or, when it has
 * alpha and a backdrop window is set, blended over the backdrop's pixels under the control. The
 * blend is cached in composed_ and dropped whenever the picture, backdrop, DPI or position
 * changes, so the next Paint captures and blends again. Mouse clicks, Space and a screen reader's
 * posted default action all go to OnClick. SetCheck makes the picture a focusable check or option
 * whose name and state screen readers read.
 */
#include "ui/transparent_image_win.h"

#include "ui/backdrop_win.h"
#include "ui/dpi_scale_win.h"
#include "ui/picture_win.h"

namespace kestrova {

namespace {

// Posted by a screen reader's default action, so that the reader's call returns before the click runs
// (a click may show a modal dialog).
constexpr UINT kToggleMessage = WM_USER + 1;

}  // namespace

bool TTransparentImage::Create(HWND parent, int left, int top, int width, int height) {
  WindowSpec desc = WindowSpec::Child("TTransparentImage", parent, left, top, width, height);
  return CreateWindowFor(desc);
}

void TTransparentImage::SetPicture(const ScalablePicture& picture, bool alpha) {
  picture_ = picture;
  alpha_ = alpha;
  FitPicture();
}

void TTransparentImage::DpiChanged() { FitPicture(); }

void TTransparentImage::FitPicture() {
  if (hwnd()) {
    // Sized to the picture (given at 96 DPI), at its place, both scaled.
    const DesignRect place = DesignOf(hwnd()).value_or(DesignRect{});
    Place(DesignRect{place.left, place.top, picture_.Width(), picture_.Height()});
  }
  // Dropped even before the window exists, so an earlier blend is never reused with a new picture.
  DropComposed();
}

void TTransparentImage::SetBackdrop(HWND backdrop) {
  backdrop_ = backdrop;
  DropComposed();
}

void TTransparentImage::SetCheck(std::function<std::string()> name, long role) {
  name_ = std::move(name);
  role_ = role;
  // The tab stop makes the picture reachable by Tab, and WM_KEYDOWN clicks on Space only when it
  // is set.
  SetWindowLongA(hwnd(), GWL_STYLE, GetWindowLongA(hwnd(), GWL_STYLE) | WS_TABSTOP);
}

void TTransparentImage::SetFocusCue(bool shown) {
  focusCue_ = shown;
  if (hwnd()) Invalidate();
}

bool TTransparentImage::ShowsFocusCue() const { return focusCue_ && hwnd() && GetFocus() == hwnd(); }

long TTransparentImage::AccessibleState(long systemState) {
  // The checked bit comes only from checked_, whatever the system state says.
  return checked_ ? systemState | STATE_SYSTEM_CHECKED : systemState & ~STATE_SYSTEM_CHECKED;
}

bool TTransparentImage::DoAccessibleDefaultAction() {
  if (!OnClick || !IsWindowEnabled(hwnd())) return false;
  // Enabled is tested again when the message arrives, since the window may be disabled in between.
  PostMessageA(hwnd(), kToggleMessage, 0, 0);
  return true;
}

void TTransparentImage::DropComposed() {
  composed_.reset();
  if (hwnd()) Invalidate();
}

void TTransparentImage::Paint(HDC dc) {
  if (picture_.Empty()) return;
  const Image32& shown = picture_.ForDpi(Dpi());
  if (!alpha_ || !backdrop_) {
    // An unblended picture gets a fresh DIB on every paint; only the blend is cached.
    UniqueBitmap plain = CreateDib(shown, false);
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), plain.get());
    BitBlt(dc, 0, 0, shown.width, shown.height, memory.get(), 0, 0, SRCCOPY);
  } else {
    if (!composed_) {
      // The backdrop is captured at the control's current place and size, which is why a move
      // drops the cached blend.
      const Image32 background = CaptureBackdrop(backdrop_, hwnd(), shown.width, shown.height);
      composed_ = CreateDib(BlendOver(shown, background), false);
    }
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), composed_.get());
    BitBlt(dc, 0, 0, shown.width, shown.height, memory.get(), 0, 0, SRCCOPY);
  }
  // The focus frame is drawn over the picture, at the picture's size.
  if (ShowsFocusCue()) {
    RECT focus{0, 0, shown.width, shown.height};
    DrawFocusRect(dc, &focus);
  }
}

LRESULT TTransparentImage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOVE:
      DropComposed();
      break;
    case WM_SETCURSOR:
      if (handCursor_) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_LBUTTONUP:
      if (OnClick) OnClick();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && OnClick && (GetWindowLongA(hwnd(), GWL_STYLE) & WS_TABSTOP)) {
        OnClick();
        return 0;
      }
      break;
    case kToggleMessage:
      if (OnClick && IsWindowEnabled(hwnd())) OnClick();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Repaints so that the focus frame appears or disappears.
      Invalidate();
      break;
    case WM_GETOBJECT:
      // A plain picture leaves screen readers the system's answers.
      if (!name_) break;
      // A zero answer falls through to Default.
      if (const LRESULT answer = AnswerWindowGetObject(hwnd(), wParam, lParam)) return answer;
      break;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace kestrova

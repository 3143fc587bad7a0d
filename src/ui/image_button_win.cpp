/*
 * Paints the picture button over the pixels captured from its parent: the highlighted face while
 * hovered, a caption in the largest of three fonts that fits, and a focus rectangle. Mouse, key
 * and screen-reader presses all end in OnClick. The mouse messages set hovered_ and pressed_, and
 * Paint reads them to pick the face and offset the caption.
 */
#include "ui/image_button_win.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/backdrop_win.h"
#include "ui/dpi_scale_win.h"
#include "ui/picture_win.h"
#include "ui/text_fit_win.h"

namespace kestrova {

namespace {

// Posted by a screen reader's default action, so that the reader's call returns before the click
// runs (a click may show a modal dialog).
constexpr UINT kPressMessage = WM_USER + 1;

}  // namespace

bool TImageButton::Create(HWND parent, int left, int top, int width, int height, const std::string& caption) {
  caption_ = caption;
  WindowSpec desc = WindowSpec::Child("TImageButton", parent, left, top, width, height);
  desc.caption = caption.c_str();
  if (!CreateWindowFor(desc)) return false;
  // Fonts are made once the window exists, at its Dpi().
  MakeFonts();
  return true;
}

void TImageButton::SetFaces(const ScalablePicture& normal, const ScalablePicture& highlighted) {
  normal_ = normal;
  highlighted_ = highlighted;
  if (hwnd()) Invalidate();
}

void TImageButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (hwnd()) {
    SetWindowTextA(hwnd(), caption.c_str());
    Invalidate();
  }
}

void TImageButton::SetFont(const char* face, int pixelHeight, bool bold) {
  fontFace_ = face;
  fontHeight_ = pixelHeight;
  bold_ = bold;
  MakeFonts();
  if (hwnd()) Invalidate();
}

void TImageButton::MakeFonts() {
  font_ = MakeFont({fontFace_, fontHeight_, bold_}, Dpi());
  // The two fallback fonts are 1 and 2 pixels smaller at 96 DPI; height 13 gives 12 and 11 before
  // scaling.
  for (int i = 0; i < 2; ++i) smallerFonts_[i] = MakeFont({fontFace_, fontHeight_ - 1 - i, bold_}, Dpi());
}

HFONT TImageButton::CaptionFont() const {
  // The width left for the caption leaves out its scaled left offset; a centred caption (negative
  // offset) counts as offset 0.
  return FittingFont({font_.get(), smallerFonts_[0].get(), smallerFonts_[1].get()}, caption_,
                     ClientWidth() - Scale(std::max(captionLeft_, 0)));
}

void TImageButton::SetBold(bool bold) { SetFont(fontFace_.c_str(), fontHeight_, bold); }

void TImageButton::Paint(HDC dc) {
  const int w = ClientWidth(), h = ClientHeight();
  const Image32 behind = CaptureBackdrop(GetParent(hwnd()), hwnd(), w, h);
  UniqueBitmap backdrop = CreateDib(behind, false);
  {
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), backdrop.get());
    BitBlt(dc, 0, 0, w, h, memory.get(), 0, 0, SRCCOPY);
  }
  // The highlighted face is used only while hovered and only when it is set.
  const ScalablePicture& face = (hovered_ && !highlighted_.Empty()) ? highlighted_ : normal_;
  if (!face.Empty()) DrawScaledPicture(dc, face, 0, 0, Dpi());
  if (!caption_.empty()) DrawCaption(dc, w, h);
  if (ShowsFocusCue()) {
    const int inset = Scale(3);
    RECT focus{inset, inset, w - inset, h - inset};
    DrawFocusRect(dc, &focus);
  }
}

void TImageButton::DrawCaption(HDC dc, int w, int h) {
  SelectScope select(dc, CaptionFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColour_);
  RECT r{captionLeft_ < 0 ? 0 : Scale(captionLeft_), 0, w, h};
  const UINT align = captionLeft_ < 0 ? DT_CENTER : DT_LEFT;
  // Held down under the pointer, the caption moves one scaled pixel right and down; dragging off
  // the button puts it back.
  if (pressed_ && hovered_) OffsetRect(&r, Scale(1), Scale(1));
  DrawTextA(dc, caption_.c_str(), -1, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TImageButton::SetFocusCue(bool shown) {
  focusCue_ = shown;
  if (hwnd()) Invalidate();
}

// The cue needs both the setting and the focus, which is why WM_SETFOCUS and WM_KILLFOCUS repaint.
bool TImageButton::ShowsFocusCue() const { return focusCue_ && hwnd() && GetFocus() == hwnd(); }

bool TImageButton::DoAccessibleDefaultAction() {
  if (!OnClick || !IsWindowEnabled(hwnd())) return false;
  // The reader's call returns at once; the click runs when kPressMessage arrives, checking OnClick
  // and the enabled state again.
  PostMessageA(hwnd(), kPressMessage, 0, 0);
  return true;
}

LRESULT TImageButton::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!hovered_) {
        hovered_ = true;
        // Leave tracking is asked for only on entering, so WM_MOUSELEAVE later clears hovered_ and
        // repaints.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd(), 0};
        TrackMouseEvent(&track);
        Invalidate();
      }
      return 0;
    case WM_MOUSELEAVE:
      hovered_ = false;
      Invalidate();
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      // With the capture, the button-up comes here even when released outside the button.
      SetCapture(hwnd());
      Invalidate();
      return 0;
    case WM_LBUTTONUP: {
      const bool wasPressed = pressed_;
      pressed_ = false;
      if (GetCapture() == hwnd()) ReleaseCapture();
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r{0, 0, ClientWidth(), ClientHeight()};
      Invalidate();
      // A click needs the press to have begun on the button and the release inside the client
      // area; a release elsewhere only repaints.
      if (wasPressed && PtInRect(&r, at) && OnClick) OnClick();
      return 0;
    }
    case WM_KEYDOWN:
      // OnKey sees the key first; Enter and Space then click, and other keys go on to default
      // handling.
      if (OnKey && OnKey(wParam)) return 0;
      if ((wParam == VK_RETURN || wParam == VK_SPACE) && OnClick) {
        OnClick();
        return 0;
      }
      break;
    case kPressMessage:
      if (OnClick && IsWindowEnabled(hwnd())) OnClick();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_GETOBJECT:
      // A zero answer falls through to default handling.
      if (const LRESULT answer = AnswerWindowGetObject(hwnd(), wParam, lParam)) return answer;
      break;
    case WM_SETCURSOR:
      if (handCursor_) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace kestrova

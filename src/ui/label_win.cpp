/*
 * Paints the label's text over a solid fill or over the pixels captured from its backdrop window,
 * in its font or one a pixel smaller when a single line would not fit. Fonts are remade from the
 * stored style at each DPI change, and a button-up runs OnClick when one is set.
 */
#include "ui/label_win.h"

#include "ui/backdrop_win.h"
#include "ui/picture_win.h"
#include "ui/text_fit_win.h"

namespace kestrova {

bool TLabel::Create(HWND parent, int left, int top, int width, int height, const std::string& text) {
  text_ = text;
  WindowSpec desc = WindowSpec::Child("TLabel", parent, left, top, width, height);
  desc.caption = text.c_str();
  if (!CreateWindowFor(desc)) return false;
  // Fonts are made through the same step a DPI change runs, once the window exists.
  DpiChanged();
  return true;
}

void TLabel::SetText(const std::string& text) {
  text_ = text;
  if (hwnd()) {
    SetWindowTextA(hwnd(), text.c_str());
    Invalidate();
  }
}

void TLabel::SetFont(const char* face, int pixelHeight, bool bold, bool underline, bool italic) {
  fontStyle_ = FontStyle{face, pixelHeight, bold, italic, underline};
  DpiChanged();
  if (hwnd()) Invalidate();
}

void TLabel::DpiChanged() {
  font_ = MakeFont(fontStyle_, Dpi());
  FontStyle smaller = fontStyle_;
  smaller.pixelHeight -= 1;
  smallerFont_ = MakeFont(smaller, Dpi());
}

HFONT TLabel::DrawFont() const {
  // Wrapped text, or a label with no window yet, uses the full-size font; only single lines are
  // fitted to the client width.
  if ((format_ & DT_WORDBREAK) || !hwnd()) return font_.get();
  return FittingFont({font_.get(), smallerFont_.get()}, text_, ClientWidth());
}

void TLabel::Paint(HDC dc) {
  const int w = ClientWidth(), h = ClientHeight();
  if (opaque_) {
    FillSolid(dc, RECT{0, 0, w, h}, background_);
  } else {
    UniqueBitmap behind =
        CreateDib(CaptureBackdrop(backdrop_ ? backdrop_ : GetParent(hwnd()), hwnd(), w, h), false);
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), behind.get());
    BitBlt(dc, 0, 0, w, h, memory.get(), 0, 0, SRCCOPY);
  }
  SelectScope select(dc, DrawFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour_);
  RECT r{0, 0, w, h};
  // Without DT_WORDBREAK the text is kept on one line, the case DrawFont fitted.
  const UINT single = (format_ & DT_WORDBREAK) ? 0 : DT_SINGLELINE;
  DrawTextA(dc, text_.c_str(), -1, &r, format_ | single | DT_NOPREFIX);
}

LRESULT TLabel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETCURSOR:
      if (cursor_) {
        SetCursor(LoadCursorA(nullptr, cursor_));
        return TRUE;
      }
      break;
    case WM_LBUTTONUP:
      // Without OnClick the button-up goes on to default handling.
      if (OnClick) {
        OnClick();
        return 0;
      }
      break;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace kestrova

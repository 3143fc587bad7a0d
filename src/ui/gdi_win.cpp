/*
 * Creates the double buffer's memory surface and copies it to the target when it goes, makes fonts
 * scaled for a DPI, and fills or frames rectangles with a brush deleted on return.
 */
#include "ui/gdi_win.h"

#include "ui/dpi_scale.h"

namespace kestrova {

DoubleBuffer::DoubleBuffer(HDC target, int width, int height)
    : target_(target),
      width_(width),
      height_(height),
      memory_(CreateCompatibleDC(target)),
      bitmap_(CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1)) {
  // A zero or negative width or height still gets a 1x1 bitmap to select here, while the
  // destructor copies the size it was given.
  old_ = SelectObject(memory_.get(), bitmap_.get());
}

DoubleBuffer::~DoubleBuffer() {
  BitBlt(target_, 0, 0, width_, height_, memory_.get(), 0, 0, SRCCOPY);
  // Putting the original object back takes the bitmap out of the memory DC before bitmap_ and then
  // memory_ are destroyed.
  SelectObject(memory_.get(), old_);
}

UniqueFont MakeFont(const FontStyle& style, int dpi) {
  return UniqueFont(CreateFontA(-ScaledFontHeight(style.pixelHeight, dpi), 0, 0, 0,
                                style.bold ? FW_BOLD : FW_NORMAL, style.italic, style.underline, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, style.face.c_str()));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.get());
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF colour, int thickness) {
  UniqueBrush brush(CreateSolidBrush(colour));
  RECT r = rect;
  // Each pass draws a one-pixel ring and shrinks the rectangle by a pixel per side; on a
  // 4-pixel-wide rect, thickness 3 stops after 2 rings.
  for (int i = 0; i < thickness && r.right > r.left && r.bottom > r.top; ++i) {
    FrameRect(dc, &r, brush.get());
    InflateRect(&r, -1, -1);
  }
}

}  // namespace kestrova

#include "ui/gdi_win.h"

namespace kestrova {

DoubleBuffer::DoubleBuffer(HDC target, int width, int height)
    : target_(target),
      width_(width),
      height_(height),
      memory_(CreateCompatibleDC(target)),
      bitmap_(CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1)) {
  old_ = SelectObject(memory_.get(), bitmap_.get());
}

DoubleBuffer::~DoubleBuffer() {
  BitBlt(target_, 0, 0, width_, height_, memory_.get(), 0, 0, SRCCOPY);
  SelectObject(memory_.get(), old_);
}

UniqueFont MakeFont(const char* face, int pixelHeight, bool bold, bool italic, bool underline) {
  return UniqueFont(CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, face));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.get());
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF colour) {
  UniqueBrush brush(CreateSolidBrush(colour));
  FrameRect(dc, &rect, brush.get());
}

}  // namespace kestrova

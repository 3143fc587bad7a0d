/*
 * Fills a picture with the backdrop's client pixels under a control. It first asks the backdrop to
 * print its client area into a memory bitmap, and copies from the backdrop's window DC only when
 * that message answers zero.
 */
#include "ui/backdrop_win.h"

#include "ui/gdi_win.h"
#include "ui/picture_win.h"

namespace kestrova {

Image32 CaptureBackdrop(HWND backdrop, HWND control, int width, int height) {
  Image32 out(width, height);
  if (width <= 0 || height <= 0) return out;
  POINT at{0, 0};
  MapWindowPoints(control, backdrop, &at, 1);
  UniqueBitmap capture = CreateDib(out, false);
  WindowDc screen(nullptr);
  UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  {
    SelectScope select(memory.get(), capture.get());
    POINT old{};
    // Shifting the origin by the control's offset makes the backdrop's point at.x, at.y land at
    // the bitmap's 0, 0.
    SetViewportOrgEx(memory.get(), -at.x, -at.y, &old);
    const LRESULT painted = SendMessageA(backdrop, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()),
                                         PRF_CLIENT | PRF_ERASEBKGND);
    SetViewportOrgEx(memory.get(), old.x, old.y, nullptr);
    if (!painted) {
      WindowDc source(backdrop);
      BitBlt(memory.get(), 0, 0, width, height, source.get(), at.x, at.y, SRCCOPY);
    }
  }
  if (auto pixels = ReadBitmapPixels(capture.get(), false)) out = std::move(*pixels);
  return out;
}

}  // namespace kestrova

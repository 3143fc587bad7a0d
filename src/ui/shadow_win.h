#pragma once
// The dimming overlay laid over the window that a modal dialog or the splash blocks: it looks like a
// black layer of opacity 60 over that window. It shows a darkened picture of the window taken when it
// was laid, because the window system's own alpha blending of layered windows needs a compositing
// manager that an X server (hence Wine) may not have; without one the window behind went black.

#include <windows.h>

#include <memory>

#include "ui/gdi_win.h"
#include "ui/window_win.h"

namespace kestrova {

class TfShadow : public Window {
 public:
  // Opacity out of 255.
  static constexpr BYTE kAlpha = 60;
  // Covers `target`'s screen rectangle, disabled, shown without taking the activation.
  bool Create(HWND target);

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;

 private:
  UniqueBitmap darkened_;
};

// An overlay over the program's last active window when that window is visible and disabled (the
// window behind a modal dialog, or the main window its caller disabled before the splash); none
// otherwise. Closing an overlay is destroying it.
std::unique_ptr<TfShadow> ShowShadow();

}  // namespace kestrova

#pragma once
// The dimming overlay: a black, mostly transparent window laid over the window that a modal dialog or
// the splash blocks.

#include <windows.h>

#include <memory>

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
};

// An overlay over the program's last active window when that window is visible and disabled (the
// window behind a modal dialog, or the main window its caller disabled before the splash); none
// otherwise. Closing an overlay is destroying it.
std::unique_ptr<TfShadow> ShowShadow();

}  // namespace kestrova

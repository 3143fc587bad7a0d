#pragma once
// A picture with per-pixel transparency, blended once over the pixels of the window behind it.

#include <windows.h>

#include <functional>

#include "ui/gdi_win.h"
#include "ui/pixels.h"
#include "ui/window_win.h"

namespace kestrova {

class TTransparentImage : public Window {
 public:
  bool Create(HWND parent, int left, int top, int width, int height);

  // Copies the picture and sizes the control to it. `alpha` false: a picture of fewer than 32 bits,
  // drawn unblended.
  void SetPicture(const Image32& picture, bool alpha = true);
  void SetBackdrop(HWND backdrop);
  void SetHandCursor(bool hand) { handCursor_ = hand; }
  std::function<void()> OnClick;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void DropComposed();

  Image32 picture_;
  bool alpha_ = false;
  bool handCursor_ = false;
  HWND backdrop_ = nullptr;
  UniqueBitmap composed_;
};

}  // namespace kestrova

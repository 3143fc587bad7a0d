/*
 * Lays a disabled popup over a disabled window and paints it with a darkened copy of what that
 * window showed. Create first copies the target's pixels into a bitmap and keeps a darkened DIB of
 * them in darkened_. It then creates the popup over the target's screen rectangle and shows it
 * without activating it. Paint only blits that DIB, or fills black when the capture gave no
 * pixels. ShowShadow picks the target and returns the overlay, and destroying the overlay removes
 * it.
 */
#include "ui/shadow_win.h"

#include "ui/application_win.h"
#include "ui/gdi_win.h"
#include "ui/picture_win.h"
#include "ui/pixels.h"

namespace kestrova {

bool TfShadow::Create(HWND target) {
  RECT r{};
  GetWindowRect(target, &r);
  // The window rectangle includes the frame, and GetWindowDC draws the frame too, so both the copy
  // and the overlay cover the whole window.
  const int width = r.right - r.left, height = r.bottom - r.top;
  {
    // What the screen shows of the covered window now, darkened.
    Image32 blank(width, height);
    UniqueBitmap snapshot = CreateDib(blank, false);
    WindowDc screen(nullptr);
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    {
      // The scope ends before ReadBitmapPixels, so the snapshot is no longer selected into a DC
      // when its pixels are read.
      SelectScope select(memory.get(), snapshot.get());
      HDC source = GetWindowDC(target);
      BitBlt(memory.get(), 0, 0, width, height, source, 0, 0, SRCCOPY);
      ReleaseDC(target, source);
    }
    if (auto pixels = ReadBitmapPixels(snapshot.get(), true))
      darkened_ = CreateDib(Darkened(*pixels, kAlpha), false);
  }
  WindowSpec desc;
  desc.className = "TfShadow";
  desc.style = WS_POPUP | WS_DISABLED;
  desc.exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  desc.left = r.left;
  desc.top = r.top;
  desc.width = width;
  desc.height = height;
  desc.parent = target;  // owned by the covered window, so it stays right above it
  if (!CreateWindowFor(desc)) return false;
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd());
  return true;
}

void TfShadow::Paint(HDC dc) {
  if (!darkened_) {
    FillSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, RGB(0, 0, 0));
    return;
  }
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  SelectScope select(memory.get(), darkened_.get());
  BitBlt(dc, 0, 0, ClientWidth(), ClientHeight(), memory.get(), 0, 0, SRCCOPY);
}

std::unique_ptr<TfShadow> ShowShadow() {
  HWND target = LastActivePopup();
  // A target that is enabled or hidden, or no target at all, gives no overlay.
  if (!target || IsWindowEnabled(target) || !IsWindowVisible(target)) return nullptr;
  auto shadow = std::make_unique<TfShadow>();
  if (!shadow->Create(target)) return nullptr;
  return shadow;
}

}  // namespace kestrova

#include "ui/shadow_win.h"

#include "ui/application_win.h"
#include "ui/gdi_win.h"

namespace kestrova {

bool TfShadow::Create(HWND target) {
  RECT r{};
  GetWindowRect(target, &r);
  WindowSpec spec;
  spec.className = "TfShadow";
  spec.style = WS_POPUP | WS_DISABLED;
  spec.exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  spec.left = r.left;
  spec.top = r.top;
  spec.width = r.right - r.left;
  spec.height = r.bottom - r.top;
  spec.parent = target;  // owned by the covered window, so it stays right above it
  if (!CreateWindowFor(spec)) return false;
  SetLayeredWindowAttributes(hwnd(), 0, kAlpha, LWA_ALPHA);
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd());
  return true;
}

void TfShadow::Paint(HDC dc) { FillSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, RGB(0, 0, 0)); }

std::unique_ptr<TfShadow> ShowShadow() {
  HWND target = LastActivePopup();
  if (!target || IsWindowEnabled(target) || !IsWindowVisible(target)) return nullptr;
  auto shadow = std::make_unique<TfShadow>();
  if (!shadow->Create(target)) return nullptr;
  return shadow;
}

}  // namespace kestrova

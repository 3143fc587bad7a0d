/*
 * A white child window whose child rows are scrolled by ScrollWindowEx. It shares a
 * TWheelScrollObject with a skinned scroll bar, holding the bar, the box and the content height,
 * and the box clears its own pointer in it when it uncouples or is destroyed. RouteMouseWheel
 * sends wheel messages to the box under the cursor in the foreground window, and the box then
 * moves the coupled bar. BeginRowsUpdate and EndRowsUpdate bracket a rebuild of the rows so the
 * box draws once.
 */
#include "ui/wheel_scroll_box_win.h"

#include <windowsx.h>

#include "ui/adv_scroll_bar_win.h"
#include "ui/gdi_win.h"

namespace kestrova {

TWheelTeScrollBox::~TWheelTeScrollBox() {
  // The bar's side no longer reaches a destroyed box.
  if (coupling_) coupling_->box = nullptr;
}

bool TWheelTeScrollBox::Create(HWND parent, int left, int top, int width, int height) {
  WindowSpec desc = WindowSpec::Child("TWheelTeScrollBox", parent, left, top, width, height, WS_CLIPCHILDREN);
  return CreateWindowFor(desc);
}

void TWheelTeScrollBox::Uncouple() {
  if (coupling_) coupling_->box = nullptr;
  coupling_ = nullptr;
}

void TWheelTeScrollBox::ScrollContents(int dy) {
  // SW_SCROLLCHILDREN moves the rows' windows too, and SW_INVALIDATE with SW_ERASE marks the
  // uncovered strip. UpdateWindow paints that strip white at once.
  ScrollWindowEx(hwnd(), 0, dy, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  UpdateWindow(hwnd());
}

TWheelTeScrollBox* TWheelTeScrollBox::FromWindow(HWND hwnd) {
  return dynamic_cast<TWheelTeScrollBox*>(Window::FromHandle(hwnd));
}

void TWheelTeScrollBox::Paint(HDC dc) {
  FillSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, RGB(255, 255, 255));
}

LRESULT TWheelTeScrollBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEWHEEL && coupling_ && coupling_->bar) {
    TAdvScrollBar& bar = *coupling_->bar;
    // A wheel message carries screen coordinates, so the point is tested against the box's screen
    // rectangle.
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT box{};
    GetWindowRect(hwnd(), &box);
    if (bar.Visible() && PtInRect(&box, at)) {
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      bar.SetPosition(bar.Position() - WheelScrollAmount(bar.Model().SmallChange(), delta));
    }
  }
  return Default(msg, wParam, lParam);
}

void UpdateScrollRange(TWheelScrollObject& coupling) {
  if (!coupling.bar) return;
  coupling.bar->SetMax(coupling.state.contentHeight);
  // Example: client 300 high with content 450 shows the bar. Equal heights, or no box, hide it.
  const bool show = coupling.box && coupling.box->ClientHeight() < coupling.state.contentHeight;
  coupling.bar->SetVisible(show);
}

void BeginRowsUpdate(TWheelTeScrollBox& box) { SendMessageA(box.hwnd(), WM_SETREDRAW, FALSE, 0); }

void EndRowsUpdate(TWheelTeScrollBox& box) {
  // Redraw is switched back on before RedrawWindow, so the one repaint is actually drawn.
  SendMessageA(box.hwnd(), WM_SETREDRAW, TRUE, 0);
  RedrawWindow(box.hwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

namespace {

struct WheelTarget {
  POINT cursor;
  HWND found = nullptr;
};

BOOL CALLBACK FindBoxUnderCursor(HWND hwnd, LPARAM param) {
  auto* target = reinterpret_cast<WheelTarget*>(param);
  RECT r{};
  // EnumChildWindows walks all descendants, and the first scroll box whose rectangle holds the
  // cursor ends the walk.
  if (GetWindowRect(hwnd, &r) && PtInRect(&r, target->cursor) && TWheelTeScrollBox::FromWindow(hwnd)) {
    target->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool RouteMouseWheel(const MSG& msg) {
  if (msg.message != WM_MOUSEWHEEL) return false;
  WheelTarget target;
  GetCursorPos(&target.cursor);
  HWND foreground = GetForegroundWindow();
  if (!foreground) return false;
  EnumChildWindows(foreground, FindBoxUnderCursor, reinterpret_cast<LPARAM>(&target));
  if (!target.found) return false;
  // The original wParam and lParam are kept, and the box checks the point against its own
  // rectangle again.
  SendMessageA(target.found, WM_MOUSEWHEEL, msg.wParam, msg.lParam);
  return true;
}

}  // namespace kestrova

/*
 * Paints the panel from its image list and index, which the setters store and repaint once the
 * window exists, and passes left-button releases to OnClick.
 */
#include "ui/bitmap_panel_win.h"

#include <stdexcept>

namespace kestrova {

bool TBitmapPanel::Create(HWND parent, int left, int top, int width, int height) {
  WindowSpec desc = WindowSpec::Child("TBitmapPanel", parent, left, top, width, height, WS_CLIPCHILDREN);
  return CreateWindowFor(desc);
}

void TBitmapPanel::SetImageList(const ImageList* list) {
  list_ = list;
  if (hwnd()) Invalidate();
}

void TBitmapPanel::SetImageIndex(int index) {
  // -1 is allowed with or without a list; an index of 0 or more needs a list that holds it.
  if (index < -1 || (index >= 0 && (!list_ || index >= list_->Count()))) {
    throw std::out_of_range("Invalid image index");
  }
  index_ = index;
  if (hwnd()) Invalidate();
}

void TBitmapPanel::Paint(HDC dc) {
  const RECT all{0, 0, ClientWidth(), ClientHeight()};
  FillSolid(dc, all, colour_);
  // Checked again here because SetImageList does not re-check the stored index.
  if (list_ && index_ >= 0 && index_ < list_->Count()) list_->DrawStretched(dc, index_, all);
}

LRESULT TBitmapPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONUP && OnClick) {
    OnClick();
    return 0;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace kestrova

#pragma once
// A panel that paints the picture of its image list at its index, stretched over its client area, or
// its plain colour without one. Rows are built on it as child windows.

#include <windows.h>

#include <functional>

#include "ui/image_list_win.h"
#include "ui/window_win.h"

namespace kestrova {

class TBitmapPanel : public Window {
 public:
  bool Create(HWND parent, int left, int top, int width, int height);

  void SetImageList(const ImageList* list);
  // -1 shows the plain colour; an index beyond the list throws std::out_of_range("Invalid image index").
  void SetImageIndex(int index);
  int ImageIndex() const { return index_; }
  void SetColour(COLORREF colour) { colour_ = colour; }
  std::function<void()> OnClick;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  const ImageList* list_ = nullptr;
  int index_ = -1;
  COLORREF colour_ = RGB(255, 255, 255);
};

}  // namespace kestrova

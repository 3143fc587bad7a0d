#include "ui/transparent_image_win.h"

#include "ui/backdrop_win.h"
#include "ui/picture_win.h"

namespace kestrova {

bool TTransparentImage::Create(HWND parent, int left, int top, int width, int height) {
  WindowSpec desc = WindowSpec::Child("TTransparentImage", parent, left, top, width, height);
  return CreateWindowFor(desc);
}

void TTransparentImage::SetPicture(const Image32& picture, bool alpha) {
  picture_ = picture;
  alpha_ = alpha;
  if (hwnd()) {
    SetWindowPos(hwnd(), nullptr, 0, 0, picture.width, picture.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  DropComposed();
}

void TTransparentImage::SetBackdrop(HWND backdrop) {
  backdrop_ = backdrop;
  DropComposed();
}

void TTransparentImage::DropComposed() {
  composed_.reset();
  if (hwnd()) Invalidate();
}

void TTransparentImage::Paint(HDC dc) {
  if (picture_.Empty()) return;
  if (!alpha_ || !backdrop_) {
    UniqueBitmap plain = CreateDib(picture_, false);
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), plain.get());
    BitBlt(dc, 0, 0, picture_.width, picture_.height, memory.get(), 0, 0, SRCCOPY);
    return;
  }
  if (!composed_) {
    const Image32 background = CaptureBackdrop(backdrop_, hwnd(), picture_.width, picture_.height);
    composed_ = CreateDib(BlendOver(picture_, background), false);
  }
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  SelectScope select(memory.get(), composed_.get());
  BitBlt(dc, 0, 0, picture_.width, picture_.height, memory.get(), 0, 0, SRCCOPY);
}

LRESULT TTransparentImage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOVE:
      DropComposed();
      break;
    case WM_SETCURSOR:
      if (handCursor_) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_LBUTTONUP:
      if (OnClick) OnClick();
      return 0;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace kestrova

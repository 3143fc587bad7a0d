/*
 * Keeps pictures cut to the list's size at 96 DPI and draws each through a cache holding one
 * premultiplied bitmap, made for the last size it was drawn at.
 */
#include "ui/image_list_win.h"

#include <stdexcept>

#include "ui/picture_win.h"

namespace kestrova {

void ImageList::Add(const ScalablePicture& picture) {
  // Every picture is cropped to the list size and gets an empty cache slot, so drawn_ stays index
  // for index with pictures_.
  pictures_.push_back(picture.Part(0, 0, width_, height_));
  drawn_.emplace_back();
}

void ImageList::AddStrip(const ScalablePicture& strip) {
  // Only whole pictures are cut; a 50-wide strip at width 16 gives 3, dropping the last 2 columns.
  for (int x = 0; x + width_ <= strip.Width(); x += width_) Add(strip.Part(x, 0, width_, height_));
}

const ScalablePicture& ImageList::Picture(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("Invalid image index");
  return pictures_[static_cast<std::size_t>(index)];
}

void ImageList::Draw(HDC dc, int index, int x, int y, int dpi) const {
  DrawStretched(dc, index, RECT{x, y, x + Scaled(width_, dpi), y + Scaled(height_, dpi)});
}

void ImageList::DrawStretched(HDC dc, int index, const RECT& to) const {
  const ScalablePicture& picture = Picture(index);
  Drawn& drawn = drawn_[static_cast<std::size_t>(index)];
  const int w = to.right - to.left, h = to.bottom - to.top;
  if (w <= 0 || h <= 0) return;
  // An empty target draws nothing; the bitmap is remade only when the drawn size differs from the
  // cached one.
  if (!drawn.premultiplied || drawn.width != w || drawn.height != h) {
    drawn.premultiplied = CreateDib(picture.Sized(w, h), true);
    drawn.width = w;
    drawn.height = h;
  }
  BlendBitmap(dc, drawn.premultiplied.get(), w, h, to);
}

ImageList LoadImageList(const char* name, int width, int height) {
  ImageList list(width, height);
  list.AddStrip(LoadScaledPicture(name));
  return list;
}

}  // namespace kestrova

#include "ui/image_list_win.h"

#include <stdexcept>

#include "ui/picture_win.h"

namespace kestrova {

void ImageList::Add(const Image32& picture) {
  pictures_.push_back(Crop(picture, 0, 0, width_, height_));
  premultiplied_.push_back(CreateDib(pictures_.back(), true));
}

void ImageList::AddStrip(const Image32& strip) {
  for (int x = 0; x + width_ <= strip.width; x += width_) Add(Crop(strip, x, 0, width_, height_));
}

const Image32& ImageList::Picture(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("Invalid image index");
  return pictures_[static_cast<std::size_t>(index)];
}

void ImageList::Draw(HDC dc, int index, int x, int y) const {
  DrawStretched(dc, index, RECT{x, y, x + width_, y + height_});
}

void ImageList::DrawStretched(HDC dc, int index, const RECT& to) const {
  Picture(index);
  BlendBitmap(dc, premultiplied_[static_cast<std::size_t>(index)].get(), width_, height_, to);
}

ImageList LoadImageList(const char* name, int width, int height) {
  ImageList list(width, height);
  if (auto picture = LoadPicture(name)) {
    list.AddStrip(*picture);
  } else if (UniqueBitmap bitmap = LoadRawBitmap(name)) {
    if (auto pixels = ReadBitmapPixels(bitmap.get(), true)) list.AddStrip(*pixels);
  }
  return list;
}

}  // namespace kestrova

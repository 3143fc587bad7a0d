#pragma once
// A list of same-sized pictures, filled from a picture strip (pictures side by side, left to right).

#include <windows.h>

#include <vector>

#include "ui/gdi_win.h"
#include "ui/pixels.h"

namespace kestrova {

class ImageList {
 public:
  ImageList(int width, int height) : width_(width), height_(height) {}
  ImageList(ImageList&&) = default;
  ImageList& operator=(ImageList&&) = default;

  void Add(const Image32& picture);
  // Cuts a strip into pictures of the list's size.
  void AddStrip(const Image32& strip);

  int Count() const { return static_cast<int>(pictures_.size()); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Throws std::out_of_range("Invalid image index") beyond the list.
  const Image32& Picture(int index) const;
  void Draw(HDC dc, int index, int x, int y) const;
  void DrawStretched(HDC dc, int index, const RECT& to) const;

 private:
  int width_;
  int height_;
  std::vector<Image32> pictures_;
  std::vector<UniqueBitmap> premultiplied_;
};

// The strip stored under `name` (PNG, JPEG or a bitmap file) cut into width x height pictures; an empty
// list when the resource is missing.
ImageList LoadImageList(const char* name, int width, int height);

}  // namespace kestrova

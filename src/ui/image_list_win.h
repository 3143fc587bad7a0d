#pragma once
// A list of same-sized pictures, filled from a picture strip (pictures side by side, left to right). The
// size is at 96 DPI; each picture is drawn from the drawing that suits the size it is drawn at.

#include <windows.h>

#include <vector>

#include "ui/dpi_scale.h"
#include "ui/gdi_win.h"
#include "ui/scalable_picture.h"

namespace kestrova {

class ImageList {
 public:
  ImageList(int width, int height) : width_(width), height_(height) {}
  ImageList(ImageList&&) = default;
  ImageList& operator=(ImageList&&) = default;

  void Add(const ScalablePicture& picture);
  // Cuts a strip into pictures of the list's size.
  void AddStrip(const ScalablePicture& strip);

  int Count() const { return static_cast<int>(pictures_.size()); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Throws std::out_of_range("Invalid image index") beyond the list.
  const ScalablePicture& Picture(int index) const;
  // At (x, y), at the list's size for `dpi`.
  void Draw(HDC dc, int index, int x, int y, int dpi) const;
  // Resampled to fill `to`; each picture keeps what it made for the last size it was drawn at.
  void DrawStretched(HDC dc, int index, const RECT& to) const;

 private:
  struct Drawn {
    int width = 0, height = 0;
    UniqueBitmap premultiplied;
  };
  int width_;
  int height_;
  std::vector<ScalablePicture> pictures_;
  mutable std::vector<Drawn> drawn_;
};

// The strip stored under `name` (and its 2x drawing under NAME_2X) cut into width x height pictures
// (sizes at 96 DPI); an empty list when the resource is missing.
ImageList LoadImageList(const char* name, int width, int height);

}  // namespace kestrova

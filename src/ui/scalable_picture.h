#pragma once
// A picture of the program drawn twice, at 1x for 96 DPI and at 2x for 192 DPI, shown at any DPI: the
// drawing that serves the DPI best, resampled to the picture's size at that DPI.

#include <functional>
#include <memory>
#include <optional>

#include "ui/pixels.h"

namespace kestrova {

// The drawing (1 or 2) for a picture shown `shown` pixels long where its 1x drawing is `base`: the 1x
// one up to its own size, the 2x one above (at 125 % to 175 % a reduced 2x drawing is sharper than an
// enlarged 1x one).
int DrawingScaleFor(int shown, int base);

// The drawings of one picture, each decoded when first needed.
class PictureDrawings {
 public:
  // The drawing at `scale` (1 or 2), or nothing where the program has none.
  using Loader = std::function<std::optional<Image32>(int scale)>;
  explicit PictureDrawings(Loader loader) : loader_(std::move(loader)) {}
  // Only a 1x drawing, at hand already.
  explicit PictureDrawings(Image32 oneX);

  const Image32* Drawing(int scale);

 private:
  Loader loader_;
  std::optional<Image32> drawings_[2];
  bool loaded_[2] = {false, false};
};

class ScalablePicture {
 public:
  ScalablePicture() = default;
  // A picture of which only the 1x drawing is at hand.
  ScalablePicture(Image32 oneX);  // implicit: any picture in memory is one
  // The whole of `drawings`; the size at 96 DPI is read from a drawing.
  explicit ScalablePicture(std::shared_ptr<PictureDrawings> drawings);
  // The whole of `drawings`, of a known size at 96 DPI: nothing is decoded before it is shown.
  ScalablePicture(std::shared_ptr<PictureDrawings> drawings, int width, int height);

  // Size at 96 DPI: the 1x drawing's, else half the 2x drawing's.
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  // The part (x, y, w, h) at 96 DPI, taken from each drawing at its own scale: a cell of a strip.
  ScalablePicture Part(int x, int y, int w, int h) const;

  // The picture with `change` made to each of its drawings (when that drawing is first needed).
  ScalablePicture Mapped(std::function<Image32(const Image32&)> change) const;

  // The picture resampled to w x h from the drawing DrawingScaleFor chooses (for the less enlarged
  // side, so that a picture stretched along one side keeps its drawing for the other). The last size
  // asked for is kept, so a control that paints at one size resamples once.
  const Image32& Sized(int w, int h) const;
  // The picture at its size for `dpi`.
  const Image32& ForDpi(int dpi) const;

 private:
  struct Area {
    int x, y, w, h;
  };
  ScalablePicture(std::shared_ptr<PictureDrawings> drawings, Area area);
  Image32 Cut(int scale) const;

  std::shared_ptr<PictureDrawings> drawings_;
  int width_ = 0;
  int height_ = 0;
  std::optional<Area> area_;  // the whole picture when none
  mutable Image32 sized_;
};

}  // namespace kestrova

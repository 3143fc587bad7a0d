/*
 * Serves a picture that has a 1x and a 2x drawing at any size. PictureDrawings decodes each
 * drawing once, on first request, through its loader. ScalablePicture holds those drawings by
 * shared pointer, plus an optional area in 96-DPI units. Part and Mapped build new pictures over
 * the same or derived drawings without decoding anything. Cut takes the area from a drawing at
 * that drawing's scale, and Sized resamples the chosen drawing and keeps the last result.
 */
#include "ui/scalable_picture.h"

#include <algorithm>

#include "ui/dpi_scale.h"

namespace kestrova {

// Shown 100 with base 100 gives 1; shown 120 gives 2.
int DrawingScaleFor(int shown, int base) { return shown <= base ? 1 : 2; }

const Image32* PictureDrawings::Drawing(int scale) {
  const int i = scale == 2 ? 1 : 0;
  // The slot is marked loaded before the loader runs, so a loader that answers nothing is not
  // asked again for that scale.
  if (!loaded_[i]) {
    loaded_[i] = true;
    if (loader_) drawings_[i] = loader_(scale);
    // An empty decoded image counts as no drawing, so callers get nullptr rather than a zero-size
    // picture.
    if (drawings_[i] && drawings_[i]->Empty()) drawings_[i].reset();
  }
  return drawings_[i] ? &*drawings_[i] : nullptr;
}

// Both slots are marked loaded, so no loader is ever called and the 2x slot stays empty.
PictureDrawings::PictureDrawings(Image32 oneX) : loaded_{true, true} {
  if (!oneX.Empty()) drawings_[0] = std::move(oneX);
}

ScalablePicture::ScalablePicture(Image32 oneX)
    : ScalablePicture(std::make_shared<PictureDrawings>(std::move(oneX))) {}

ScalablePicture::ScalablePicture(std::shared_ptr<PictureDrawings> drawings) : drawings_(std::move(drawings)) {
  if (!drawings_) return;
  if (const Image32* one = drawings_->Drawing(1)) {
    width_ = one->width;
    height_ = one->height;
  } else if (const Image32* two = drawings_->Drawing(2)) {
    // Halving rounds down: a 2x drawing of 33 x 20 gives 16 x 10.
    width_ = two->width / 2;
    height_ = two->height / 2;
  }
}

ScalablePicture::ScalablePicture(std::shared_ptr<PictureDrawings> drawings, int width, int height)
    : ScalablePicture(std::move(drawings), Area{0, 0, width, height}) {}

ScalablePicture::ScalablePicture(std::shared_ptr<PictureDrawings> drawings, Area area)
    : drawings_(std::move(drawings)), width_(area.w), height_(area.h), area_(area) {}

ScalablePicture ScalablePicture::Part(int x, int y, int w, int h) const {
  // Areas nest: Part(2, 0, 4, 4) of a part whose area starts at x 10 starts at x 12 of the
  // drawing.
  const Area outer = area_.value_or(Area{0, 0, width_, height_});
  return ScalablePicture(drawings_, Area{outer.x + x, outer.y + y, w, h});
}

ScalablePicture ScalablePicture::Mapped(std::function<Image32(const Image32&)> change) const {
  auto mapped =
      std::make_shared<PictureDrawings>([from = *this, change](int scale) -> std::optional<Image32> {
        Image32 cut = from.Cut(scale);
        if (cut.Empty()) return std::nullopt;
        return change(cut);
      });
  // The size is passed on, so building a mapped picture decodes nothing.
  return ScalablePicture(std::move(mapped), width_, height_);
}

Image32 ScalablePicture::Cut(int scale) const {
  const Image32* drawing = drawings_ ? drawings_->Drawing(scale) : nullptr;
  if (!drawing) return Image32();
  if (!area_) return *drawing;
  // The 96-DPI area is multiplied by the scale: area (4, 0, 16, 16) cuts (8, 0, 32, 32) from the
  // 2x drawing.
  return Crop(*drawing, area_->x * scale, area_->y * scale, area_->w * scale, area_->h * scale);
}

const Image32& ScalablePicture::Sized(int w, int h) const {
  if (sized_.width == w && sized_.height == h && !sized_.Empty()) return sized_;
  if (Empty() || w <= 0 || h <= 0) {
    sized_ = Image32();
    return sized_;
  }
  // A picture stretched along one side (a caption bar, a row background) is chosen by the other.
  const int preferred = std::min(DrawingScaleFor(w, width_), DrawingScaleFor(h, height_));
  Image32 source = Cut(preferred);
  // 3 - preferred takes the other drawing when the preferred one is missing.
  if (source.Empty()) source = Cut(3 - preferred);
  sized_ = Resampled(source, w, h);
  return sized_;
}

const Image32& ScalablePicture::ForDpi(int dpi) const {
  return Sized(Scaled(width_, dpi), Scaled(height_, dpi));
}

}  // namespace kestrova

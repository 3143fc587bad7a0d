#pragma once
// 32-bit pictures in memory (top-down rows, bytes in B, G, R, A order as a Windows DIB has them) and the
// per-pixel operations the skinned controls need.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova {

struct Image32 {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;  // width * height * 4

  Image32() = default;
  Image32(int w, int h) : width(w), height(h), bgra(static_cast<std::size_t>(w) * h * 4, 0) {}
  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* Pixel(int x, int y) { return &bgra[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* Pixel(int x, int y) const {
    return &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// Colour channels multiplied by alpha (channel * alpha / 255, integer division).
Image32 Premultiplied(const Image32& image);

// The rectangle (x, y, w, h) of `image`; parts outside it come out transparent black.
Image32 Crop(const Image32& image, int x, int y, int w, int h);

// A vertical picture cut into head (top `head` rows), body and tail (bottom `head` rows), each
// premultiplied. Nothing when `head` is below 1 or the picture leaves the body no row.
std::optional<std::array<Image32, 3>> CutVerticalPieces(const Image32& picture, int head);

// `picture` laid over `background` of the same size: channel = (a * p + (255 - a) * b) >> 8, with a
// the picture's alpha; the alpha channel keeps the background's.
Image32 BlendOver(const Image32& picture, const Image32& background);

// `image` (straight alpha) resampled to width x height. A reduction gives each pixel the area-weighted
// mean of the source pixels it covers (2:1 is the mean of 2 x 2); an enlargement interpolates linearly
// between the nearest source pixels. Colours are weighted by their alpha, so that transparent pixels lend
// no colour to the edges beside them. The same size gives the image back unchanged.
Image32 Resampled(const Image32& image, int width, int height);

// `image` with every pixel of the colour (b, g, r) made transparent: the key colour of a window that
// shows through where the picture has it.
Image32 KeyedOut(const Image32& image, std::uint8_t b, std::uint8_t g, std::uint8_t r);
// `image` with each pixel wholly opaque (alpha from 128) or wholly transparent.
Image32 HardEdged(const Image32& image);

// `image` seen through a black layer of opacity `alpha` (out of 255): channel * (255 - alpha) / 255;
// alpha stays.
Image32 Darkened(const Image32& image, int alpha);

}  // namespace kestrova

#include "ui/pixels.h"

#include <algorithm>

namespace kestrova {

Image32 Premultiplied(const Image32& image) {
  Image32 out = image;
  for (std::size_t i = 0; i + 3 < out.bgra.size(); i += 4) {
    const unsigned a = out.bgra[i + 3];
    for (int c = 0; c < 3; ++c) out.bgra[i + c] = static_cast<std::uint8_t>(out.bgra[i + c] * a / 255);
  }
  return out;
}

Image32 Crop(const Image32& image, int x, int y, int w, int h) {
  Image32 out(std::max(w, 0), std::max(h, 0));
  for (int row = 0; row < out.height; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= image.height) continue;
    for (int col = 0; col < out.width; ++col) {
      const int sx = x + col;
      if (sx < 0 || sx >= image.width) continue;
      std::copy_n(image.Pixel(sx, sy), 4, out.Pixel(col, row));
    }
  }
  return out;
}

std::optional<std::array<Image32, 3>> CutVerticalPieces(const Image32& picture, int head) {
  if (head < 1 || picture.width < 1 || picture.height - 2 * head < 1) return std::nullopt;
  const int body = picture.height - 2 * head;
  return std::array<Image32, 3>{Premultiplied(Crop(picture, 0, 0, picture.width, head)),
                                Premultiplied(Crop(picture, 0, head, picture.width, body)),
                                Premultiplied(Crop(picture, 0, head + body, picture.width, head))};
}

Image32 BlendOver(const Image32& picture, const Image32& background) {
  Image32 out = background;
  const int w = std::min(picture.width, background.width);
  const int h = std::min(picture.height, background.height);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = picture.Pixel(x, y);
      std::uint8_t* b = out.Pixel(x, y);
      const unsigned a = p[3];
      for (int c = 0; c < 3; ++c) b[c] = static_cast<std::uint8_t>((a * p[c] + (255 - a) * b[c]) >> 8);
    }
  }
  return out;
}

Image32 Darkened(const Image32& image, int alpha) {
  Image32 out = image;
  const unsigned keep = 255u - static_cast<unsigned>(std::clamp(alpha, 0, 255));
  for (std::size_t i = 0; i + 3 < out.bgra.size(); i += 4) {
    for (int c = 0; c < 3; ++c) out.bgra[i + c] = static_cast<std::uint8_t>(out.bgra[i + c] * keep / 255);
  }
  return out;
}

}  // namespace kestrova

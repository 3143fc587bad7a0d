/*
 * Works on Image32 pixels stored as blue, green, red and alpha bytes: premultiplying, cropping,
 * cutting into head, body and tail, blending, keying, hardening, darkening and resampling.
 * Resampled works one axis at a time. AxisTaps gives each output pixel its source pixels and
 * weights on one axis. A first pass resamples each source row across into premultiplied floats,
 * and a second pass resamples those down and goes back to straight alpha.
 */
#include "ui/pixels.h"

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

// What one output pixel takes from the source along one axis: source pixels from `first`, their weights
// adding up to 1.
struct Taps {
  int first = 0;
  std::vector<float> weights;
};

// The taps of each of `to` output pixels over `from` source pixels.
std::vector<Taps> AxisTaps(int from, int to) {
  std::vector<Taps> taps(static_cast<std::size_t>(to));
  // step is source pixels per output pixel: above 1 when shrinking, below 1 when enlarging.
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    Taps& t = taps[static_cast<std::size_t>(i)];
    if (to <= from) {
      // The footprint [i * step, (i + 1) * step) of the output pixel over the source.
      const double begin = i * step, end = (i + 1) * step;
      t.first = static_cast<int>(std::floor(begin));
      // Shrinking 4 to 2 (step 2): output 0 covers source 0 and 1, each weighing 0.5; the min
      // keeps the last tap inside the source.
      const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
      for (int s = t.first; s <= last; ++s) {
        const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
        t.weights.push_back(static_cast<float>(covered / step));
      }
    } else {
      // Between the two source pixels whose centres are on either side of the output pixel's centre.
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(from - 1));
      // Enlarging 2 to 4 (step 0.5): output 1 has centre 0.25 and weights 0.75 and 0.25 on pixels
      // 0 and 1. Output 3's centre clamps to 1; first is capped at from - 2, so it takes weights 0
      // and 1 on pixels 0 and 1. A one-pixel source gets a single weight of 1.
      t.first = std::min(static_cast<int>(centre), std::max(from - 2, 0));
      const double right = centre - t.first;
      t.weights = {static_cast<float>(1.0 - right)};
      if (from > 1) t.weights.push_back(static_cast<float>(right));
    }
  }
  return taps;
}

}  // namespace

Image32 Premultiplied(const Image32& image) {
  Image32 out = image;
  for (std::size_t i = 0; i + 3 < out.bgra.size(); i += 4) {
    const unsigned a = out.bgra[i + 3];
    // Integer division truncates: colour 200 at alpha 128 becomes 100.
    for (int c = 0; c < 3; ++c) out.bgra[i + c] = static_cast<std::uint8_t>(out.bgra[i + c] * a / 255);
  }
  return out;
}

Image32 Crop(const Image32& image, int x, int y, int w, int h) {
  // Pixels outside the source stay as the new image was made.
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
  // Needs a body of at least one row. With head 4, height 20 gives rows 0-3, 4-15 and 16-19, and
  // each piece is premultiplied.
  if (head < 1 || picture.width < 1 || picture.height - 2 * head < 1) return std::nullopt;
  const int body = picture.height - 2 * head;
  return std::array<Image32, 3>{Premultiplied(Crop(picture, 0, 0, picture.width, head)),
                                Premultiplied(Crop(picture, 0, head, picture.width, body)),
                                Premultiplied(Crop(picture, 0, head + body, picture.width, head))};
}

Image32 BlendOver(const Image32& picture, const Image32& background) {
  Image32 out = background;
  // Only the overlap is blended; the rest of the background, and all of its alpha, is kept. The
  // shift divides by 256.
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

Image32 Resampled(const Image32& image, int width, int height) {
  if (width <= 0 || height <= 0) return Image32();
  // An empty source gives a new image of the asked size, as constructed.
  if (image.Empty()) return Image32(width, height);
  if (width == image.width && height == image.height) return image;
  const std::vector<Taps> across = AxisTaps(image.width, width);
  const std::vector<Taps> down = AxisTaps(image.height, height);
  // Across first, into premultiplied floats: one row of the output width for each source row.
  std::vector<float> rows(static_cast<std::size_t>(width) * image.height * 4, 0.0f);
  for (int y = 0; y < image.height; ++y) {
    float* out = &rows[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, out += 4) {
      const Taps& t = across[static_cast<std::size_t>(x)];
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const std::uint8_t* p = image.Pixel(t.first + static_cast<int>(k), y);
        // Weighting colour by alpha keeps the colours of transparent pixels out of the mix.
        const float w = t.weights[k], a = p[3] * w;
        for (int c = 0; c < 3; ++c) out[c] += p[c] * a;
        out[3] += a;
      }
    }
  }
  Image32 result(width, height);
  for (int y = 0; y < height; ++y) {
    const Taps& t = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const float* p = &rows[(static_cast<std::size_t>(t.first + static_cast<int>(k)) * width + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += p[c] * t.weights[k];
      }
      std::uint8_t* q = result.Pixel(x, y);
      // Back to straight alpha: the colour is the alpha-weighted mean.
      for (int c = 0; c < 3; ++c) {
        // A pixel with no alpha gets colour 0.
        q[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L)) : 0;
      }
      q[3] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[3]), 0L, 255L));
    }
  }
  return result;
}

Image32 KeyedOut(const Image32& image, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  Image32 out = image;
  for (std::size_t i = 0; i + 3 < out.bgra.size(); i += 4) {
    // Only the alpha of an exact match changes; its colour stays.
    if (out.bgra[i] == b && out.bgra[i + 1] == g && out.bgra[i + 2] == r) out.bgra[i + 3] = 0;
  }
  return out;
}

Image32 HardEdged(const Image32& image) {
  Image32 out = image;
  // Alpha 128 and above becomes 255, and below 128 becomes 0.
  for (std::size_t i = 3; i < out.bgra.size(); i += 4) out.bgra[i] = out.bgra[i] >= 128 ? 255 : 0;
  return out;
}

Image32 Darkened(const Image32& image, int alpha) {
  Image32 out = image;
  // Alpha 64 keeps 191/255, so colour 200 becomes 149; the pixel's own alpha is unchanged.
  const unsigned keep = 255u - static_cast<unsigned>(std::clamp(alpha, 0, 255));
  for (std::size_t i = 0; i + 3 < out.bgra.size(); i += 4) {
    for (int c = 0; c < 3; ++c) out.bgra[i + c] = static_cast<std::uint8_t>(out.bgra[i + c] * keep / 255);
  }
  return out;
}

}  // namespace kestrova

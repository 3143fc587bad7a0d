/*
 * Converts pixel values between 96 DPI and another DPI, multiplying in 64 bits so that a large
 * value times the DPI does not overflow int.
 */
#include "ui/dpi_scale.h"

#include <cstdint>

namespace kestrova {

namespace {

int RoundedRatio(int value, int numerator, int denominator) {
  if (denominator <= 0) return value;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  // Adding or taking away half before dividing rounds halves away from zero: 13 at 144 DPI gives
  // 1872, and (1872 + 48) / 96 = 20.
  const int64_t half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

// An unknown DPI (0 or less) leaves the value as it is.
int Scaled(int value, int dpi) { return dpi > 0 ? RoundedRatio(value, dpi, kBaseDpi) : value; }

int Unscaled(int value, int dpi) { return RoundedRatio(value, kBaseDpi, dpi); }

int UnscaledUp(int value, int dpi) {
  if (dpi <= 0 || value <= 0) return Unscaled(value, dpi);
  return static_cast<int>((static_cast<int64_t>(value) * kBaseDpi + dpi - 1) / dpi);
}

int ScaledFontHeight(int pixelHeight, int dpi) {
  if (dpi <= 0) return pixelHeight;
  // Adding 47 instead of 48 rounds halves down: (1872 + 47) / 96 = 19.
  return static_cast<int>((static_cast<int64_t>(pixelHeight) * dpi + (kBaseDpi / 2 - 1)) / kBaseDpi);
}

DesignRect Scaled(const DesignRect& rect, int dpi) {
  const int left = Scaled(rect.left, dpi), top = Scaled(rect.top, dpi);
  return DesignRect{left, top, Scaled(rect.left + rect.width, dpi) - left,
                    Scaled(rect.top + rect.height, dpi) - top};
}

}  // namespace kestrova

#include "ui/dpi_scale.h"

#include <cstdint>

namespace kestrova {

namespace {

int RoundedRatio(int value, int numerator, int denominator) {
  if (denominator <= 0) return value;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

// An unknown DPI (0 or less) leaves the value as it is.
int Scaled(int value, int dpi) { return dpi > 0 ? RoundedRatio(value, dpi, kBaseDpi) : value; }

int Unscaled(int value, int dpi) { return RoundedRatio(value, kBaseDpi, dpi); }

}  // namespace kestrova

#pragma once
// Layouts are given in pixels at 96 DPI (100 %); a window shows them scaled by its DPI / 96.

namespace kestrova {

constexpr int kBaseDpi = 96;

// `value` (pixels at 96 DPI) at `dpi`, rounded to the nearest pixel, halves away from zero.
int Scaled(int value, int dpi);
// Pixels at `dpi` back to pixels at 96 DPI, rounded the same way.
int Unscaled(int value, int dpi);

}  // namespace kestrova

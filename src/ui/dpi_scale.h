#pragma once
// Layouts are given in pixels at 96 DPI (100 %); a window shows them scaled by its DPI / 96.

namespace kestrova {

constexpr int kBaseDpi = 96;

// `value` (pixels at 96 DPI) at `dpi`, rounded to the nearest pixel, halves away from zero.
int Scaled(int value, int dpi);
// Pixels at `dpi` back to pixels at 96 DPI, rounded the same way.
int Unscaled(int value, int dpi);
// Pixels at `dpi` (a measured text, say) back to 96 DPI, rounded up: scaled again, it holds them.
int UnscaledUp(int value, int dpi);

// A place in a layout: left, top, width and height.
struct DesignRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const DesignRect&, const DesignRect&) = default;
};

// A font's character height (pixels at 96 DPI) at `dpi`, rounded to the nearest pixel but halves down:
// a text must not outgrow its box, whose edges are scaled, as a font rounded up would (Tahoma 13 at
// 150 % is 19 pixels, not 20).
int ScaledFontHeight(int pixelHeight, int dpi);

// `rect` (96 DPI) at `dpi`. Its edges are scaled, not its size, so that controls that touch at 96 DPI
// still touch, and a control anchored to an edge keeps its distance to it.
DesignRect Scaled(const DesignRect& rect, int dpi);

}  // namespace kestrova

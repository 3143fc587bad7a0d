#pragma once
// Pictures as DIB sections: made from decoded pixels, read back from bitmaps, loaded from the program's
// resources (PNG or JPEG as raw data, or bitmap files as raw data) and drawn with their alpha.

#include <windows.h>

#include <optional>

#include "ui/gdi_win.h"
#include "ui/pixels.h"
#include "ui/scalable_picture.h"

namespace kestrova {

// A 32-bit top-down DIB section holding `image`, its colours premultiplied when asked.
UniqueBitmap CreateDib(const Image32& image, bool premultiply);
// The pixels of any bitmap as 32-bit; `opaque` sets alpha to 255 (pictures of fewer bits have none).
std::optional<Image32> ReadBitmapPixels(HBITMAP bitmap, bool opaque);

// A PNG or JPEG stored as raw data under `name`.
std::optional<Image32> LoadPicture(const char* name);
// A bitmap file stored as raw data under `name` (the row backgrounds), as a device bitmap.
UniqueBitmap LoadRawBitmap(const char* name);

// The picture `name`: its 1x drawing stored under `name` (PNG, JPEG or a bitmap file), its 2x drawing
// under NAME_2X (PNG or JPEG). A drawing is decoded when first needed; the size at 96 DPI needs one.
ScalablePicture LoadScaledPicture(const char* name);
// The same, of a known size at 96 DPI: nothing is decoded before the picture is shown.
ScalablePicture LoadScaledPicture(const char* name, int width, int height);

// Draws `picture` with its per-pixel alpha at (x, y), at its size for `dpi`.
void DrawScaledPicture(HDC dc, const ScalablePicture& picture, int x, int y, int dpi);
// Draws `picture` with its per-pixel alpha resampled to w x h at (x, y), from the drawing that suits that
// size.
void DrawPicture(HDC dc, const ScalablePicture& picture, int x, int y, int w, int h);

// Draws `image` with its per-pixel alpha at (x, y), stretched to w x h (its own size when -1).
void DrawPicture(HDC dc, const Image32& image, int x, int y, int w = -1, int h = -1);
// Draws a premultiplied DIB section of the given size with per-pixel alpha.
void BlendBitmap(HDC dc, HBITMAP premultiplied, int srcWidth, int srcHeight, const RECT& to);

}  // namespace kestrova

/*
 * Moves pictures between the program's resources, Image32 pixels and GDI bitmaps. RawResource
 * finds raw data, and the decoder or CreateDIBitmap turns it into pixels or a bitmap. CreateDib
 * and BlendBitmap then draw pixels with per-pixel alpha through a premultiplied 32-bit DIB
 * section. Scalable pictures decode a drawing only when asked, taking the 2x resource for scale 2
 * and the 1x one otherwise.
 */
#include "ui/picture_win.h"

#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "ui/picture_decoder.h"

namespace kestrova {
namespace {

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down, the order Image32 keeps them in.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

std::span<const std::uint8_t> RawResource(const char* name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  // Each failure answers an empty span, which the decoders refuse.
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return {};
  const void* data = LockResource(loaded);
  if (!data) return {};
  return {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
}

std::shared_ptr<PictureDrawings> PictureResource(const char* name) {
  // The name is copied into the lambda, which may run long after this call.
  return std::make_shared<PictureDrawings>([base = std::string(name)](int scale) -> std::optional<Image32> {
    if (scale == 2) return DecodePicture(RawResource((base + "_2X").c_str()));
    if (auto picture = DecodePicture(RawResource(base.c_str()))) return picture;
    UniqueBitmap bitmap = LoadRawBitmap(base.c_str());
    // A drawing from a bitmap file is read with its alpha set to 255.
    return bitmap ? ReadBitmapPixels(bitmap.get(), true) : std::nullopt;
  });
}

}  // namespace

UniqueBitmap CreateDib(const Image32& image, bool premultiply) {
  if (image.Empty()) return {};
  const BITMAPINFO info = TopDown32(image.width, image.height);
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return {};
  // AlphaBlend wants premultiplied colours. A 32-bit DIB row has no padding, so the bits are laid
  // out as width x height x 4 bytes.
  const Image32 source = premultiply ? Premultiplied(image) : image;
  std::memcpy(bits, source.bgra.data(), source.bgra.size());
  GdiFlush();
  return bitmap;
}

std::optional<Image32> ReadBitmapPixels(HBITMAP bitmap, bool opaque) {
  BITMAP header{};
  if (!bitmap || !GetObjectA(bitmap, sizeof header, &header) || header.bmWidth <= 0 || header.bmHeight == 0) {
    return std::nullopt;
  }
  // bmHeight is negative for a top-down bitmap; either way the rows come back top-down, as info
  // asks.
  const int height = header.bmHeight < 0 ? -header.bmHeight : header.bmHeight;
  Image32 image(header.bmWidth, height);
  BITMAPINFO info = TopDown32(image.width, image.height);
  WindowDc screen(nullptr);
  // GetDIBits converts whatever format the bitmap has to the 32-bit layout asked for and answers
  // the rows copied; fewer than all is a failure.
  if (GetDIBits(screen.get(), bitmap, 0, image.height, image.bgra.data(), &info, DIB_RGB_COLORS) != height) {
    return std::nullopt;
  }
  if (opaque) {
    for (std::size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 255;
  }
  return image;
}

std::optional<Image32> LoadPicture(const char* name) { return DecodePicture(RawResource(name)); }

UniqueBitmap LoadRawBitmap(const char* name) {
  const auto data = RawResource(name);
  if (data.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return {};
  BITMAPFILEHEADER file;
  std::memcpy(&file, data.data(), sizeof file);
  // The file must carry the bitmap file type and a pixel offset inside the data.
  if (file.bfType != 0x4D42 || file.bfOffBits >= data.size()) return {};
  const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data() + sizeof file);
  WindowDc screen(nullptr);
  return UniqueBitmap(CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, data.data() + file.bfOffBits,
                                     info, DIB_RGB_COLORS));
}

void BlendBitmap(HDC dc, HBITMAP premultiplied, int srcWidth, int srcHeight, const RECT& to) {
  if (!premultiplied || to.right <= to.left || to.bottom <= to.top) return;
  UniqueMemoryDc source(CreateCompatibleDC(dc));
  SelectScope select(source.get(), premultiplied);
  // Uses source alpha per pixel with a constant alpha of 255; AlphaBlend stretches srcWidth x
  // srcHeight to the target rectangle.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, source.get(), 0, 0, srcWidth,
             srcHeight, blend);
}

void DrawPicture(HDC dc, const Image32& image, int x, int y, int w, int h) {
  UniqueBitmap dib = CreateDib(image, true);
  // w = -1 and h = -1 keep the picture's own size: a 30 x 20 image at (5, 5) fills (5, 5)-(35,
  // 25).
  const RECT to{x, y, x + (w < 0 ? image.width : w), y + (h < 0 ? image.height : h)};
  BlendBitmap(dc, dib.get(), image.width, image.height, to);
}

ScalablePicture LoadScaledPicture(const char* name) { return ScalablePicture(PictureResource(name)); }

ScalablePicture LoadScaledPicture(const char* name, int width, int height) {
  return ScalablePicture(PictureResource(name), width, height);
}

void DrawScaledPicture(HDC dc, const ScalablePicture& picture, int x, int y, int dpi) {
  DrawPicture(dc, picture.ForDpi(dpi), x, y);
}

void DrawPicture(HDC dc, const ScalablePicture& picture, int x, int y, int w, int h) {
  DrawPicture(dc, picture.Sized(w, h), x, y);
}

}  // namespace kestrova

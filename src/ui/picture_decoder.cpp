/*
 * Decodes PNG data with libpng's simplified reader and JPEG data with libjpeg into Image32 rows of
 * blue, green, red and alpha. Images that are empty or over 16384 pixels on a side are refused.
 * DecodePicture picks the decoder by the data's first bytes.
 */
#include "ui/picture_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace kestrova {

std::optional<Image32> DecodePng(std::span<const std::uint8_t> data) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return std::nullopt;
  // Set after the header is read, so libpng converts any PNG to 8-bit BGRA on the final read.
  image.format = PNG_FORMAT_BGRA;
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return std::nullopt;
  }
  Image32 out(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 lets libpng use the image's own width.
  if (!png_image_finish_read(&image, nullptr, out.bgra.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

namespace {

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

// libjpeg reports errors by calling back; the decoder jumps out of the library and cleans up here. The
// buffers live in the caller, so this frame holds no C++ objects that a long jump would skip.
bool DecodeJpegInto(std::span<const std::uint8_t> data, Image32& out, std::vector<std::uint8_t>& row) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  // Silences libjpeg's warnings, which it would otherwise print.
  error.manager.output_message = IgnoreJpegMessage;
  // setjmp answers nonzero when OnJpegError jumps back; the decompressor is then destroyed and the
  // picture refused.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // Requests RGB output; output_components must then be 3, or the picture is refused below.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width);
  const int h = static_cast<int>(info.output_height);
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  out.width = w;
  out.height = h;
  out.bgra.assign(static_cast<std::size_t>(w) * h * 4, 0);
  row.assign(static_cast<std::size_t>(w) * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // The row number is taken before the read, which advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = out.Pixel(x, y);
      // RGB samples become BGRA, with alpha 255 since JPEG has none.
      p[0] = row[x * 3 + 2];
      p[1] = row[x * 3 + 1];
      p[2] = row[x * 3];
      p[3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<Image32> DecodeJpeg(std::span<const std::uint8_t> data) {
  // Empty data is refused before libjpeg sees it.
  if (data.empty()) return std::nullopt;
  Image32 out;
  std::vector<std::uint8_t> row;
  if (!DecodeJpegInto(data, out, row)) return std::nullopt;
  return out;
}

std::optional<Image32> DecodePicture(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  // Data too short for either signature is refused, as is anything else.
  if (data.size() >= 4 && std::memcmp(data.data(), kPng, 4) == 0) return DecodePng(data);
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data);
  return std::nullopt;
}

}  // namespace kestrova

/*
 * Copies a rectangle of the screen into a 24-bit DIB section and writes it as a BMP file under the
 * folder named by KESTROVA_SCREENSHOT_DIR, doing nothing when the variable is unset or the file
 * cannot be opened. The pixels are blitted while the bitmap is selected into a memory DC, then
 * flushed and written after the file and info headers.
 */
#include "win/views/screen_capture_win.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/win_handle.h"
#include "ui/gdi_win.h"

namespace kestrova {

void SaveScreen(const RECT& r, const char* name) {
  const char* dir = std::getenv("KESTROVA_SCREENSHOT_DIR");
  if (!dir) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  WindowDc screen(nullptr);
  UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A positive height makes the DIB bottom-up, the row order a BMP file stores.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  UniqueBitmap dib(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  {
    SelectScope select(memory.get(), dib.get());
    BitBlt(memory.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY);
  }
  GdiFlush();
  // Each row is padded to a multiple of four bytes: a 201-pixel-wide capture has 603 bytes of
  // pixels per row, written as 604.
  const DWORD stride = static_cast<DWORD>((w * 3 + 3) & ~3), size = stride * static_cast<DWORD>(h);
  BITMAPFILEHEADER file{0x4D42,
                        static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                        sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  std::FILE* out = std::fopen((std::string(dir) + "\\" + name).c_str(), "wb");
  if (!out) return;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
  std::fwrite(bits, 1, size, out);
  std::fclose(out);
}

}  // namespace kestrova

#pragma once
// Owners of GDI objects and device contexts, and the double buffer that paints without flicker.

#include <windows.h>

#include <string>

#include "foundation/win_handle.h"

namespace kestrova {

template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { DeleteDC(h); }
};
struct IconTraits {
  using Handle = HICON;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { DestroyIcon(h); }
};

using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueHandle<GdiObjectTraits<HPEN>>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueIcon = UniqueHandle<IconTraits>;

// Selects an object into a DC for the scope and puts the previous one back.
class SelectScope {
 public:
  SelectScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectScope() { SelectObject(dc_, old_); }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// GetDC / ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// BeginPaint / EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd, &ps_); }
  ~PaintScope() { EndPaint(hwnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return ps_.hdc; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
};

// A memory surface of the target's size: draw into dc(), then the destructor copies it to the target
// in one go.
class DoubleBuffer {
 public:
  DoubleBuffer(HDC target, int width, int height);
  ~DoubleBuffer();
  DoubleBuffer(const DoubleBuffer&) = delete;
  DoubleBuffer& operator=(const DoubleBuffer&) = delete;
  HDC dc() const { return memory_.get(); }

 private:
  HDC target_;
  int width_, height_;
  UniqueMemoryDc memory_;
  UniqueBitmap bitmap_;
  HGDIOBJ old_ = nullptr;
};

// A font by face name and character height in pixels at 96 DPI.
struct FontStyle {
  std::string face;
  int pixelHeight = 13;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// The font of `style` for a window shown at `dpi`: its height scaled, so it is drawn sharp at full size.
UniqueFont MakeFont(const FontStyle& style, int dpi);

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// A frame `thickness` pixels wide along the inside of `rect`.
void FrameSolid(HDC dc, const RECT& rect, COLORREF colour, int thickness = 1);

}  // namespace kestrova

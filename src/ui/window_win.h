#pragma once
// One C++ object per window: a shared window procedure finds the object through the window's user data
// and hands every message to its virtual OnMessage. The object owns its window.

#include <windows.h>

#include "ui/dpi_scale.h"

namespace kestrova {

// A child's place is given at 96 DPI and shown scaled by its parent's DPI; a top-level window's place
// is on the screen, in pixels.
struct WindowSpec {
  const char* className = nullptr;
  const char* caption = "";
  DWORD style = 0;
  DWORD exStyle = 0;
  int left = 0, top = 0, width = 0, height = 0;
  HWND parent = nullptr;  // parent of a child, owner of a top-level window
  UINT classStyle = 0;
  HCURSOR cursor = nullptr;  // the arrow when none

  // Takes `place` (in the parent's or the screen's pixels) as the window's bounds.
  void PlaceAt(const RECT& place) {
    left = place.left;
    top = place.top;
    width = place.right - place.left;
    height = place.bottom - place.top;
  }

  // A visible child control at the given place in its parent.
  static WindowSpec Child(const char* className, HWND parent, int left, int top, int width, int height,
                          DWORD extraStyle = 0) {
    WindowSpec desc;
    desc.className = className;
    desc.style = WS_CHILD | WS_VISIBLE | extraStyle;
    desc.left = left;
    desc.top = top;
    desc.width = width;
    desc.height = height;
    desc.parent = parent;
    return desc;
  }
};

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The object behind a window of ours (of this process, of a class we registered), or none.
  static Window* FromHandle(HWND hwnd);

  // The DPI the window is laid out for: the system's at creation, then what WM_DPICHANGED says; a
  // control takes its parent's.
  int Dpi() const { return dpi_; }
  // `value` given at 96 DPI, in this window's pixels.
  int Scale(int value) const { return Scaled(value, dpi_); }
  // Places a control at `design` (96 DPI, in its parent), kept for a change of DPI.
  void Place(const DesignRect& design);

  int ClientWidth() const;
  int ClientHeight() const;
  // Left and top inside the parent's client area (the screen for a top-level window).
  RECT BoundsInParent() const;
  void SetBounds(int left, int top, int width, int height);
  void SetVisible(bool visible);
  bool Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
  void Invalidate(bool erase = false);

  // A top-level window takes `dpi`: its controls move to their places scaled to it, each remakes what
  // it made for the old DPI (DpiChanged), and everything is drawn again. Its own size is its caller's.
  void ApplyDpi(int dpi);

  // Anchors: which edges keep their distance when the parent is resized.
  bool anchorRight = false;
  bool anchorBottom = false;

 protected:
  bool CreateWindowFor(const WindowSpec& desc);
  // Draws the client area; WM_PAINT and WM_PRINTCLIENT (a backdrop capture) both end here.
  virtual void Paint(HDC dc);
  virtual bool HasPaint() const { return false; }
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The DPI changed (ApplyDpi): remake fonts and anything else made for the old one. Controls placed at
  // 96 DPI have moved already; a top-level window's own runs after its controls'.
  virtual void DpiChanged() {}
  // The client size of a top-level window at 96 DPI (none: it keeps the suggested size of a DPI change).
  virtual SIZE DesignClientSize() const { return SIZE{0, 0}; }
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  static BOOL CALLBACK TakeDpi(HWND child, LPARAM dpi);
  static BOOL CALLBACK NoteDpiChanged(HWND child, LPARAM);
  HWND hwnd_ = nullptr;
  int dpi_ = kBaseDpi;
};

}  // namespace kestrova

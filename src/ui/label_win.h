#pragma once
// A text label; a transparent one shows the pixels of its parent through it.

#include <windows.h>

#include <functional>
#include <string>

#include "ui/gdi_win.h"
#include "ui/window_win.h"

namespace kestrova {

class TLabel : public Window {
 public:
  bool Create(HWND parent, int left, int top, int width, int height, const std::string& text = "");

  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  void SetFont(const char* face, int pixelHeight, bool bold = false, bool underline = false,
               bool italic = false);
  HFONT Font() const { return font_.get(); }
  // The font the text is drawn in: the label's, or a pixel smaller (at 96 DPI) when a single line would
  // not fit otherwise (a scaled font grows a little faster than its box).
  HFONT DrawFont() const;
  UINT Format() const { return format_; }
  void SetTextColour(COLORREF colour) { colour_ = colour; }
  // DT_LEFT, DT_CENTER or DT_RIGHT, with DT_VCENTER or DT_WORDBREAK as wanted.
  void SetFormat(UINT format) { format_ = format; }
  // Opaque labels fill their rectangle with `colour`.
  void SetOpaque(COLORREF colour) {
    opaque_ = true;
    background_ = colour;
  }
  void SetHandCursor(bool hand) { cursor_ = hand ? IDC_HAND : nullptr; }
  // The system cursor shown over the label (IDC_IBEAM...); none leaves the class's arrow.
  void SetCursorShape(LPCSTR cursor) { cursor_ = cursor; }
  LPCSTR CursorShape() const { return cursor_; }
  // The window whose pixels a transparent label shows (its parent when none): a label over a picture
  // control names the picture.
  void SetBackdrop(HWND backdrop) { backdrop_ = backdrop; }
  std::function<void()> OnClick;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;

 private:
  std::string text_;
  FontStyle fontStyle_{"Tahoma", 13};
  UniqueFont font_, smallerFont_;
  COLORREF colour_ = RGB(0, 0, 0);
  UINT format_ = DT_LEFT;
  bool opaque_ = false;
  COLORREF background_ = RGB(255, 255, 255);
  LPCSTR cursor_ = nullptr;
  HWND backdrop_ = nullptr;
};

}  // namespace kestrova

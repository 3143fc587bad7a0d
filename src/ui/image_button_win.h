#pragma once
// A button painted from pictures: a normal face, a highlighted face while the mouse is over it, and a
// caption drawn over the face; the faces are shown at their size for the button's DPI (its parent's when
// created, then each change's). With the keyboard focus it shows a dotted focus rectangle (unless
// its form hides that cue for now) and Enter or Space presses it; screen readers see a push button.

#include <windows.h>

#include <functional>
#include <string>

#include "ui/accessible_window_win.h"
#include "ui/dpi_scale.h"
#include "ui/gdi_win.h"
#include "ui/scalable_picture.h"
#include "ui/window_win.h"

namespace kestrova {

class TImageButton : public Window, public AccessibleWindow {
 public:
  bool Create(HWND parent, int left, int top, int width, int height, const std::string& caption = "");

  void SetFaces(const ScalablePicture& normal, const ScalablePicture& highlighted);
  bool HasNormalFace() const { return !normal_.Empty(); }
  const ScalablePicture& NormalFace() const { return normal_; }
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetFont(const char* face, int pixelHeight, bool bold);
  void SetBold(bool bold);
  HFONT Font() const { return font_.get(); }
  // The font the caption is drawn in: the button's, or one or two pixels smaller when the caption (a
  // translation, say) would not fit the button otherwise.
  HFONT CaptionFont() const;
  void SetTextColour(COLORREF colour) { textColour_ = colour; }
  // Caption's distance from the left edge (at 96 DPI); centred when negative.
  void SetCaptionLeft(int left) { captionLeft_ = left; }
  void SetHandCursor(bool hand) { handCursor_ = hand; }
  bool Highlighted() const { return hovered_; }
  // Whether the focus rectangle is drawn while the button has the focus (by default it is).
  void SetFocusCue(bool shown);
  bool ShowsFocusCue() const;

  std::function<void()> OnClick;
  // Sees the keys pressed on the focused button before it does; answering true marks a key handled.
  std::function<bool(WPARAM key)> OnKey;

  long AccessibleRole() override { return ROLE_SYSTEM_PUSHBUTTON; }
  // What a screen reader calls a button without a caption (a picture only).
  void SetAccessibleName(const std::string& name) { accessibleName_ = name; }
  // A name that says more than the caption ("Suggest Firefox" for "Suggest"), asked for each time so
  // that it follows the caption and the language.
  void SetAccessibleNameFrom(std::function<std::string()> name) { nameFrom_ = std::move(name); }
  std::string AccessibleName() override {
    if (nameFrom_) return nameFrom_();
    return caption_.empty() ? accessibleName_ : caption_;
  }
  std::string AccessibleDefaultAction() override { return "Press"; }
  bool DoAccessibleDefaultAction() override;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override { MakeFonts(); }

 private:
  void MakeFonts();
  void DrawCaption(HDC dc, int w, int h);

  ScalablePicture normal_, highlighted_;
  std::string caption_;
  std::string accessibleName_;
  std::function<std::string()> nameFrom_;
  std::string fontFace_ = "Segoe UI";
  int fontHeight_ = 13;
  bool bold_ = true;
  UniqueFont font_, smallerFonts_[2];
  COLORREF textColour_ = RGB(255, 255, 255);
  int captionLeft_ = -1;
  bool handCursor_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  bool focusCue_ = true;
};

}  // namespace kestrova

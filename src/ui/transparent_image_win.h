#pragma once
// A picture with per-pixel transparency, blended once over the pixels of the window behind it, shown at
// its size for the control's DPI (its parent's when created, then each change's). Made a
// check picture (SetCheck), it is a focus stop: Space clicks it, it draws a focus frame while focused
// (unless its form hides that cue for now), and screen readers see a check box (or an option button)
// with its state.

#include <windows.h>

#include <functional>
#include <string>

#include "ui/accessible_window_win.h"
#include "ui/dpi_scale.h"
#include "ui/gdi_win.h"
#include "ui/scalable_picture.h"
#include "ui/window_win.h"

namespace kestrova {

class TTransparentImage : public Window, public AccessibleWindow {
 public:
  bool Create(HWND parent, int left, int top, int width, int height);

  // Copies the picture and sizes the control to it at the control's DPI. `alpha` false: a picture of
  // fewer than 32 bits, drawn unblended.
  void SetPicture(const ScalablePicture& picture, bool alpha = true);
  void SetBackdrop(HWND backdrop);
  void SetHandCursor(bool hand) { handCursor_ = hand; }
  std::function<void()> OnClick;

  // Makes the picture a check box (or with ROLE_SYSTEM_RADIOBUTTON an option) named by `name`, asked
  // for each time so that it follows the language.
  void SetCheck(std::function<std::string()> name, long role = ROLE_SYSTEM_CHECKBUTTON);
  void SetChecked(bool checked) { checked_ = checked; }
  bool Checked() const { return checked_; }
  void SetFocusCue(bool shown);
  bool ShowsFocusCue() const;

  long AccessibleRole() override { return role_; }
  std::string AccessibleName() override { return name_ ? name_() : std::string(); }
  long AccessibleState(long systemState) override;
  std::string AccessibleDefaultAction() override {
    return !OnClick ? "" : role_ == ROLE_SYSTEM_PUSHBUTTON ? "Press" : "Toggle";
  }
  bool DoAccessibleDefaultAction() override;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;

 private:
  void DropComposed();
  void FitPicture();

  ScalablePicture picture_;
  bool alpha_ = false;
  bool handCursor_ = false;
  HWND backdrop_ = nullptr;
  UniqueBitmap composed_;
  long role_ = ROLE_SYSTEM_GRAPHIC;
  std::function<std::string()> name_;  // set for a check picture only
  bool checked_ = false;
  bool focusCue_ = true;
};

}  // namespace kestrova

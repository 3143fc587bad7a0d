#pragma once
// The base of the program's dialogs: a borderless form with a picture caption bar, a coloured frame, a
// close button, dragging by its top band, default button faces and the dimming overlay behind it.

#include <windows.h>

#include <memory>
#include <string>

#include "ui/form_keys_win.h"
#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/scalable_picture.h"
#include "ui/shadow_win.h"
#include "ui/window_win.h"

namespace kestrova {

// The frame's colours.
inline constexpr COLORREF kFrameColour = RGB(249, 204, 33);
inline constexpr COLORREF kFrameLineColour = RGB(186, 166, 100);
// How far below the form's top edge its surface drags the form.
inline constexpr int kDragBand = 49;

// A derived form creates its controls after CreateForm and then gives its buttons their default faces
// with SkinFormButtons(hwnd(), DefaultButtonFaces()). Every form answers the keyboard (FormKeyboard):
// its image buttons are focus stops, other controls become ones with MakeFocusStop or SetCheck.
class TsForm : public Window {
 public:
  ~TsForm() override;

  // The form's window, borderless, of the given client size, centred on the screen.
  bool CreateForm(const char* className, const std::string& caption, int clientWidth, int clientHeight);

  // Shows the form modally: every other window of the thread is disabled meanwhile. Answers the modal
  // result.
  int ShowModal();
  void Show();
  void Hide();
  // A modal form ends with the result "cancel" unless one is set; a modeless one closes at once.
  void Close();

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  bool HasOverlay() const { return overlay_ != nullptr; }
  HWND OverlayHandle() const { return overlay_ ? overlay_->hwnd() : nullptr; }
  TImageButton& CloseButton() { return bClose_; }
  HFONT FormFont() const { return font_.get(); }
  void SetTopmost(bool topmost);
  FormKeyboard& Keys() { return keys_; }
  // The button Enter presses when the focus is on no other button.
  void SetDefaultButton(TImageButton* button) { defaultButton_ = button; }

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // A form that overrides this calls it too: it remakes the caption font.
  void DpiChanged() override;
  SIZE DesignClientSize() const override { return designSize_; }
  // A form whose size follows its content (the message dialog) gives its new 96-DPI client size.
  void SetDesignClientSize(SIZE size) { designSize_ = size; }

  // The form's own painting, after the frame.
  virtual void FormPaint(HDC) {}
  virtual void FormShow() {}
  // Before the form closes; may change the modal result.
  virtual void FormClose() {}
  virtual bool CanClose() { return true; }
  // Sees the form's keys before its controls (key preview); true marks a key handled.
  virtual bool FormKeyDown(WPARAM) { return false; }
  // A focus stop just took the focus by key.
  virtual void FocusStopEntered(HWND) {}

 private:
  void CloseOverlay();

  ScalablePicture icon_;        // iIcon
  ScalablePicture captionBar_;  // imgBaraMica
  ScalablePicture closeTab_;    // iClose
  TImageButton bClose_;
  UniqueFont font_;
  std::unique_ptr<TfShadow> overlay_;
  FormKeyboard keys_;
  TImageButton* defaultButton_ = nullptr;
  HWND lastFocus_ = nullptr;  // the control focused when the form was last deactivated
  SIZE designSize_{};
  int modalResult_ = 0;
  bool modal_ = false;
  bool closing_ = false;
};

// Gives the image buttons placed directly on `form` normal font weight and, when they have no face
// yet, faces 0 and 1 of `list`, sized to them and keeping their right and bottom edges where anchored.
void SkinFormButtons(HWND form, const ImageList& list);

// The blue button faces every dialog takes by default (the main window's "ilButon").
const ImageList& DefaultButtonFaces();

}  // namespace kestrova

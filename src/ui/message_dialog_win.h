#pragma once
// The program's message box: information, error or confirmation, with Yes and No or OK. It opens with
// the first button focused and answers the keys as every form does: Enter or Space presses the focused
// button, Tab and the arrow keys move between the two, Escape closes it as the frame's close button does.
// Screen readers see a dialog whose description is the message.

#include <windows.h>

#include <string>

#include "ui/accessible_window_win.h"
#include "ui/dialog_layout.h"
#include "ui/image_button_win.h"
#include "ui/sform_win.h"

namespace kestrova {

class TFDialog : public TsForm, public AccessibleWindow {
 public:
  bool Create(const std::string& text, int kind, int buttons);

  TImageButton& OkButton() { return bOk_; }
  TImageButton& CancelButton() { return bCancel_; }
  const RECT& MessageRect() const { return message_; }
  const std::string& Text() const { return text_; }

  long AccessibleRole() override { return ROLE_SYSTEM_DIALOG; }
  std::string AccessibleName() override;
  std::string AccessibleDescription() override { return text_; }

 protected:
  void FormPaint(HDC dc) override;
  void FormShow() override;
  void FormClose() override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;

 private:
  void Autosize();

  std::string text_;  // lab_message
  RECT message_{};
  bool wrap_ = false;
  int buttons_ = 0;
  ScalablePicture icon_;  // the page of nbIcons
  UniqueFont messageFont_;
  TImageButton bOk_, bCancel_;
};

// Shows `text` modally and answers 6 (Yes), 7 (No), 1 (OK) or 2 (Cancel). Kinds: 1 error,
// 2 information, 3 confirmation, 4 information above all windows.
int MessageDialog(const std::string& text, int kind, int buttons);

}  // namespace kestrova

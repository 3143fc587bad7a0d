#include "ui/message_dialog_win.h"

#include "localisation/localizer.h"
#include "ui/picture_win.h"

namespace kestrova {
namespace {

const char* IconPage(int kind) {
  switch (kind) {
    case kDialogConfirmation:
      return "DLG_CONFIRMATION";
    case kDialogError:
      return "DLG_ERROR";
    default:
      return "DLG_INFORMATION";
  }
}

}  // namespace

bool TFDialog::Create(const std::string& text, int kind, int buttons) {
  if (!CreateForm("TFDialog", "Kestrova Updater", 529, 154)) return false;
  text_ = text;
  buttons_ = buttons;
  messageFont_ = MakeFont("Segoe UI", 13);
  for (TImageButton* b : {&bOk_, &bCancel_}) {
    b->Create(hwnd(), b == &bOk_ ? 269 : 397, 115, 116, 25, b == &bOk_ ? Tr("OK") : Tr("Cancel"));
    b->SetFont("Segoe UI", 13, true);
    b->SetTextColour(RGB(255, 255, 255));
    b->anchorRight = b->anchorBottom = true;
    b->SetHandCursor(true);
  }
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  bOk_.OnClick = [this] { SetModalResult(FirstButtonAnswer(buttons_)); };
  bCancel_.OnClick = [this] { SetModalResult(SecondButtonAnswer(buttons_)); };
  SetDefaultButton(&bOk_);
  if (kind == kDialogInformationOnTop) {
    SetTopmost(true);
    kind = kDialogInformation;
  }
  if (buttons & kButtonYes) bOk_.SetCaption(Tr("Yes"));
  if (buttons & kButtonOk) bOk_.SetCaption(Tr("Ok"));
  if (buttons & kButtonNo) bCancel_.SetCaption(Tr("No"));
  if (auto picture = LoadPicture(IconPage(kind))) icon_ = *picture;
  Autosize();
  return true;
}

void TFDialog::Autosize() {
  RECT measured{0, 0, 0, 0};
  {
    WindowDc dc(hwnd());
    SelectScope select(dc.get(), messageFont_.get());
    DrawTextA(dc.get(), text_.c_str(), -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    const int limit = MessageWrapWidth(GetSystemMetrics(SM_CXSCREEN));
    if (measured.right > limit) {
      wrap_ = true;
      measured = RECT{0, 0, limit, 0};
      DrawTextA(dc.get(), text_.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      measured.right = limit;
    }
  }
  const MessageDialogLayout layout =
      LayoutMessageDialog(measured.right, measured.bottom, buttons_, bOk_.ClientWidth(), bOk_.ClientHeight());
  message_ = RECT{layout.message.left, layout.message.top, layout.message.left + layout.message.width,
                  layout.message.top + layout.message.height};
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - layout.clientWidth) / 2,
            (GetSystemMetrics(SM_CYSCREEN) - layout.clientHeight) / 2, layout.clientWidth,
            layout.clientHeight);
  bOk_.SetBounds(layout.first.left, layout.first.top, layout.first.width, layout.first.height);
  bCancel_.SetBounds(layout.second.left, layout.second.top, layout.second.width, layout.second.height);
  bCancel_.SetVisible(layout.secondVisible);
  CloseButton().SetBounds(layout.clientWidth - 16 - 3, 6, 16, 16);
}

void TFDialog::FormPaint(HDC dc) {
  if (!icon_.Empty()) DrawPicture(dc, icon_, 12, 43, 48, 48);
  SelectScope select(dc, messageFont_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT r = message_;
  DrawTextA(dc, text_.c_str(), -1, &r, DT_NOPREFIX | (wrap_ ? DT_WORDBREAK : 0));
}

void TFDialog::FormShow() {
  SetForegroundWindow(hwnd());
  // Like the system's message boxes: the first button has the focus.
  SetFocus(bOk_.hwnd());
}

std::string TFDialog::AccessibleName() {
  char caption[256] = {};
  GetWindowTextA(hwnd(), caption, sizeof caption);
  return caption;
}

LRESULT TFDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETOBJECT) {
    if (const LRESULT answer = AnswerWindowGetObject(hwnd(), wParam, lParam)) return answer;
  }
  return TsForm::OnMessage(msg, wParam, lParam);
}

void TFDialog::FormClose() { SetModalResult(CloseAnswer(buttons_, ModalResult())); }

int MessageDialog(const std::string& text, int kind, int buttons) {
  TFDialog dialog;
  if (!dialog.Create(text, kind, buttons)) return 0;
  return dialog.ShowModal();
}

}  // namespace kestrova

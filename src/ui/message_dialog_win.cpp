/*
 * Builds and runs the program's message box. Create makes the two skinned buttons, sets their
 * captions from the button flags and loads the icon for the kind. Autosize then measures the text,
 * lays the form out at 96 DPI and scales the message box and buttons. FormPaint draws the icon and
 * the text into message_, wrapping only when Autosize found the text too wide. MessageDialog ties
 * Create and ShowModal together.
 */
#include "ui/message_dialog_win.h"

#include "localisation/localizer.h"
#include "ui/dpi_scale_win.h"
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
  messageFont_ = MakeFont({"Segoe UI", 13}, Dpi());
  for (TImageButton* b : {&bOk_, &bCancel_}) {
    // Both buttons start at fixed design places with OK and Cancel captions; Autosize moves them
    // later.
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
  // The on-top kind makes the form topmost, then counts as information for the icon.
  if (kind == kDialogInformationOnTop) {
    SetTopmost(true);
    kind = kDialogInformation;
  }
  if (buttons & kButtonYes) bOk_.SetCaption(Tr("Yes"));
  // Checked after Yes, so OK wins when both flags are set.
  if (buttons & kButtonOk) bOk_.SetCaption(Tr("Ok"));
  if (buttons & kButtonNo) bCancel_.SetCaption(Tr("No"));
  icon_ = LoadScaledPicture(IconPage(kind));
  Autosize();
  return true;
}

void TFDialog::Autosize() {
  RECT measured{0, 0, 0, 0};
  {
    WindowDc dc(hwnd());
    SelectScope select(dc.get(), messageFont_.get());
    // A first measure on one line. When it exceeds the screen-based limit, the text is measured
    // again, wrapped at that width, and the box keeps the full limit as its width.
    DrawTextA(dc.get(), text_.c_str(), -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    const int limit = MessageWrapWidth(GetSystemMetrics(SM_CXSCREEN));
    if (measured.right > limit) {
      wrap_ = true;
      measured = RECT{0, 0, limit, 0};
      DrawTextA(dc.get(), text_.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      measured.right = limit;
    }
  }
  // Laid out at 96 DPI like every form: the measured text is taken back to it, rounded up so that the
  // scaled box holds it whole.
  const DesignRect button = DesignOf(bOk_.hwnd()).value_or(DesignRect{0, 0, 116, 25});
  const MessageDialogLayout layout =
      LayoutMessageDialog(UnscaledUp(measured.right, Dpi()), UnscaledUp(measured.bottom, Dpi()), buttons_,
                          button.width, button.height);
  const DesignRect message =
      Scaled(DesignRect{layout.message.left, layout.message.top, layout.message.width, layout.message.height},
             Dpi());
  message_ = RECT{message.left, message.top, message.left + message.width, message.top + message.height};
  SetDesignClientSize(SIZE{layout.clientWidth, layout.clientHeight});
  const RECT place = CentredOnScreen(layout.clientWidth, layout.clientHeight, Dpi());
  SetBounds(place.left, place.top, place.right - place.left, place.bottom - place.top);
  bOk_.Place(DesignRect{layout.first.left, layout.first.top, layout.first.width, layout.first.height});
  bCancel_.Place(
      DesignRect{layout.second.left, layout.second.top, layout.second.width, layout.second.height});
  bCancel_.SetVisible(layout.secondVisible);
  // The frame's close button sits 3 design pixels in from the right edge and 6 from the top.
  CloseButton().Place(DesignRect{layout.clientWidth - 16 - 3, 6, 16, 16});
}

void TFDialog::DpiChanged() {
  TsForm::DpiChanged();
  messageFont_ = MakeFont({"Segoe UI", 13}, Dpi());
  // Keeps the place the system suggested for the new DPI; only the size follows the text.
  RECT before{};
  GetWindowRect(hwnd(), &before);
  Autosize();
  // SWP_NOSIZE keeps the size Autosize just set.
  SetWindowPos(hwnd(), nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFDialog::FormPaint(HDC dc) {
  // The icon is drawn at design point (12, 43), scaled to the DPI.
  if (!icon_.Empty()) DrawScaledPicture(dc, icon_, Scale(12), Scale(43), Dpi());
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
  // The caption is cut to 255 characters.
  GetWindowTextA(hwnd(), caption, sizeof caption);
  return caption;
}

LRESULT TFDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETOBJECT) {
    // A zero answer falls through, so the base form handles the message.
    if (const LRESULT answer = AnswerWindowGetObject(hwnd(), wParam, lParam)) return answer;
  }
  return TsForm::OnMessage(msg, wParam, lParam);
}

// The final answer comes from CloseAnswer, given the button flags and the result so far, whether a
// button or the frame closed the form.
void TFDialog::FormClose() { SetModalResult(CloseAnswer(buttons_, ModalResult())); }

int MessageDialog(const std::string& text, int kind, int buttons) {
  TFDialog dialog;
  // Answers 0, which is none of the button answers, when the form cannot be made.
  if (!dialog.Create(text, kind, buttons)) return 0;
  return dialog.ShowModal();
}

}  // namespace kestrova

/*
 * Implements the base of the skinned dialogs. CreateForm loads the frame pictures and creates the
 * centred window, the close button, the caption font and the keyboard hooks. Show, ShowModal and
 * Close manage the dimming overlay and visibility. ShowModal runs its own message loop until a
 * result is set and CanClose agrees. Paint draws the surface, caption bar, icon, caption text and
 * coloured frame before FormPaint. SkinFormButtons walks a form's children to make its image
 * buttons focus stops and give them default faces.
 */
#include "ui/sform_win.h"

#include <vector>

#include "localisation/localizer.h"
#include "ui/application_win.h"
#include "ui/dialog_layout.h"
#include "ui/dpi_scale_win.h"
#include "ui/picture_win.h"

namespace kestrova {
namespace {

// Icon position at 96 DPI; the caption text is placed from it too.
constexpr int kIconLeft = 8;
constexpr int kIconTop = 7;

// Records which windows ShowModal disabled, so that exactly those are enabled again afterwards.
struct ThreadWindows {
  HWND except;
  std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) {
  auto* windows = reinterpret_cast<ThreadWindows*>(param);
  // Windows that were already hidden or disabled are left out, so they stay as they were after the
  // modal loop.
  if (hwnd != windows->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    windows->disabled.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

// Destroying the form releases its overlay too.
TsForm::~TsForm() { CloseOverlay(); }

bool TsForm::CreateForm(const char* className, const std::string& caption, int clientWidth,
                        int clientHeight) {
  // Kept as the 96-DPI client size that DesignClientSize answers.
  designSize_ = SIZE{clientWidth, clientHeight};
  captionBar_ = LoadScaledPicture("FORM_CAPTION");
  closeTab_ = LoadScaledPicture("FORM_CLOSE_TAB");
  icon_ = LoadScaledPicture("FORM_ICON");
  WindowSpec desc;
  desc.className = className;
  desc.caption = caption.c_str();
  desc.style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU;
  desc.PlaceAt(CentredOnScreen(clientWidth, clientHeight, SystemDpi()));
  if (!CreateWindowFor(desc)) return false;
  // Dpi() is read only after the window exists; the placement above uses the system DPI.
  font_ = MakeFont({"Segoe UI", 12, true}, Dpi());
  // 16 x 16 at 3 pixels from the right edge, anchored right so that it stays there on a wider
  // form.
  bClose_.Create(hwnd(), clientWidth - 16 - 3, 6, 16, 16);
  bClose_.anchorRight = true;
  // Without a normal close face the button keeps its own faces; a missing hover face reuses the
  // normal one.
  if (const ScalablePicture normal = LoadScaledPicture("FORM_CLOSE"); !normal.Empty()) {
    const ScalablePicture highlighted = LoadScaledPicture("FORM_CLOSE_HOVER");
    bClose_.SetFaces(normal, highlighted.Empty() ? normal : highlighted);
  }
  bClose_.SetHandCursor(true);
  bClose_.SetAccessibleName(Tr("Close"));
  // The result is set to cancel before Close, so a modal loop ends with cancel.
  bClose_.OnClick = [this] {
    modalResult_ = kAnswerCancel;
    Close();
  };
  FormKeyboard::Hooks keys;
  keys.preview = [this](WPARAM key) { return FormKeyDown(key); };
  // Escape goes through the close button's click, so it behaves exactly like clicking it.
  keys.cancel = [this] {
    if (bClose_.OnClick) bClose_.OnClick();
  };
  keys.pressDefault = [this] {
    // Enter presses the default button only if it is set, visible, enabled and has a handler;
    // otherwise it answers false.
    if (!defaultButton_ || !defaultButton_->Visible() || !IsWindowEnabled(defaultButton_->hwnd()) ||
        !defaultButton_->OnClick)
      return false;
    defaultButton_->OnClick();
    return true;
  };
  keys.entered = [this](HWND stop) { FocusStopEntered(stop); };
  keys_.Attach(hwnd(), std::move(keys));
  return true;
}

// Remade so that the caption font matches the new DPI.
void TsForm::DpiChanged() { font_ = MakeFont({"Segoe UI", 12, true}, Dpi()); }

void TsForm::SetTopmost(bool topmost) {
  SetWindowPos(hwnd(), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TsForm::Show() {
  // An existing overlay is shown again without activation; otherwise a new one is made. The
  // keyboard starts after FormShow.
  if (overlay_) {
    ShowWindow(overlay_->hwnd(), SW_SHOWNOACTIVATE);
  } else {
    overlay_ = ShowShadow();
  }
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  FormShow();
  keys_.Start();
}

void TsForm::Hide() {
  if (overlay_) ShowWindow(overlay_->hwnd(), SW_HIDE);
  ShowWindow(hwnd(), SW_HIDE);
}

void TsForm::CloseOverlay() { overlay_.reset(); }

void TsForm::Close() {
  // While modal, Close only sets a result (cancel if none). ShowModal's loop then sees it and
  // finishes the close.
  if (modal_) {
    if (modalResult_ == 0) modalResult_ = kAnswerCancel;
    return;
  }
  // A modeless form closes only when CanClose agrees.
  if (!CanClose()) return;
  FormClose();
  Hide();
  CloseOverlay();
}

int TsForm::ShowModal() {
  modalResult_ = 0;
  modal_ = true;
  ThreadWindows windows{hwnd(), {}};
  // Every visible, enabled window of this thread except the form is disabled, which makes the form
  // modal.
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&windows));
  Show();
  for (;;) {
    if (modalResult_ == 0) {
      // Messages are pumped one at a time, with the form's keyboard handler first. A false answer
      // from PumpOneMessage also ends the loop.
      if (!PumpOneMessage([this](const MSG& msg) { return keys_.Handle(msg); })) break;
      continue;
    }
    if (CanClose()) break;
    // CanClose refused, so the result is cleared and the form keeps running.
    modalResult_ = 0;
  }
  // FormClose runs before the other windows are enabled again and may still change the returned
  // result.
  FormClose();
  modal_ = false;
  // Enabled again before the form hides, so that the activation returns to the window behind it.
  for (HWND disabled : windows.disabled) {
    // A window destroyed during the modal loop is skipped.
    if (IsWindow(disabled)) EnableWindow(disabled, TRUE);
  }
  Hide();
  CloseOverlay();
  return modalResult_;
}

void TsForm::Paint(HDC dc) {
  const int cw = ClientWidth(), ch = ClientHeight();
  // The frame's bands, the caption bar and the icon scale with the DPI; the pictures are drawn at
  // their scaled sizes.
  const int b = Scale(captionBar_.Empty() ? 30 : captionBar_.Height());
  const int line = Scale(1), band = Scale(7);
  FillSolid(dc, RECT{0, 0, cw, ch}, RGB(255, 255, 255));
  FrameSolid(dc, RECT{0, 0, cw, ch}, RGB(0, 0, 0), line);
  // The bar fills the width inside the one-line border.
  if (!captionBar_.Empty()) DrawPicture(dc, captionBar_, line, line, cw - 2 * line, b - line);
  const int iconWidth = Scale(icon_.Empty() ? 16 : icon_.Width());
  if (!icon_.Empty()) DrawScaledPicture(dc, icon_, Scale(kIconLeft), Scale(kIconTop), Dpi());
  char caption[256] = {};
  // At most 255 characters are read; an empty caption draws no text.
  GetWindowTextA(hwnd(), caption, sizeof caption);
  if (caption[0]) {
    SelectScope select(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // The text starts 2 scaled pixels right of the icon; without an icon, a width of 16 is
    // assumed.
    const int x = Scale(kIconLeft) + iconWidth + Scale(2);
    TextOutA(dc, x, Scale(7), caption, lstrlenA(caption));
  }
  // Right, left and bottom bands, each band wide, inside the border and below the caption bar.
  FillSolid(dc, RECT{cw - band, b - line, cw - line, ch - line}, kFrameColour);
  FillSolid(dc, RECT{line, b - line, band, ch - line}, kFrameColour);
  FillSolid(dc, RECT{line, ch - band, cw - line, ch - line}, kFrameColour);
  {
    UniquePen pen(CreatePen(PS_SOLID, line, kFrameLineColour));
    SelectScope select(dc, pen.get());
    // The line's pixels lie right of and below each point (a wide pen centres on it).
    const int inner = band - line + line / 2, outer = band + line - line / 2;
    const POINT frameLine[4] = {
        {inner, b - line}, {inner, ch - outer}, {cw - outer, ch - outer}, {cw - outer, b - line}};
    Polyline(dc, frameLine, 4);
  }
  // The close tab sits flush with the right edge, one line below the top.
  if (!closeTab_.Empty()) DrawScaledPicture(dc, closeTab_, cw - Scale(closeTab_.Width()), line, Dpi());
  // FormPaint comes last, so derived forms draw over the frame.
  FormPaint(dc);
}

LRESULT TsForm::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST: {
      const LRESULT hit = Default(msg, wParam, lParam);
      RECT r{};
      GetWindowRect(hwnd(), &r);
      const int y = static_cast<short>(HIWORD(lParam));
      // A client point within kDragBand scaled pixels of the window's top answers HTCAPTION, so
      // the system drags the form from there. The cast to short keeps negative screen coordinates.
      if (hit == HTCLIENT && y - r.top <= Scale(kDragBand)) return HTCAPTION;
      return hit;
    }
    case WM_CLOSE:
      // WM_CLOSE goes through Close, so the modal and CanClose rules apply instead of the default
      // destruction.
      Close();
      return 0;
    case WM_ACTIVATE:
      // Back from a message dialog or another window, the focus returns to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (IsChild(hwnd(), GetFocus())) lastFocus_ = GetFocus();
      } else if (lastFocus_ && IsChild(hwnd(), lastFocus_) && IsWindowVisible(lastFocus_)) {
        SetFocus(lastFocus_);
        // Returning 0 keeps the default handling from moving the focus somewhere else.
        return 0;
      }
      break;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

namespace {

struct SkinJob {
  HWND form;
  const ImageList* list;
};

BOOL CALLBACK SkinOne(HWND child, LPARAM param) {
  auto* job = reinterpret_cast<SkinJob*>(param);
  // EnumChildWindows visits deeper descendants too; only direct children of the form are skinned.
  if (GetParent(child) != job->form) return TRUE;
  auto* button = dynamic_cast<TImageButton*>(Window::FromHandle(child));
  if (!button) return TRUE;
  button->SetBold(false);
  // The frame's close button is no stop: Escape is its key.
  auto* form = dynamic_cast<TsForm*>(Window::FromHandle(job->form));
  if (!form || button != &form->CloseButton()) MakeFocusStop(child);
  // Buttons that already have a face keep it, and so does every button when the list has fewer
  // than two faces.
  if (button->HasNormalFace() || job->list->Count() < 2) return TRUE;
  button->SetFaces(job->list->Picture(0), job->list->Picture(1));
  const DesignRect r = DesignOf(child).value_or(DesignRect{});
  const int w = job->list->Width(), h = job->list->Height();
  // Anchored buttons keep their right or bottom edge: a right-anchored button at left 200 and
  // width 80 gets faces 116 wide and moves to left 164.
  const int left = button->anchorRight ? r.left + r.width - w : r.left;
  const int top = button->anchorBottom ? r.top + r.height - h : r.top;
  button->Place(DesignRect{left, top, w, h});
  return TRUE;
}

}  // namespace

void SkinFormButtons(HWND form, const ImageList& list) {
  SkinJob job{form, &list};
  EnumChildWindows(form, SkinOne, reinterpret_cast<LPARAM>(&job));
}

const ImageList& DefaultButtonFaces() {
  // Loaded once, on the first call, and shared by every caller afterwards.
  static const ImageList faces = LoadImageList("IL_BUTON", 116, 25);
  return faces;
}

}  // namespace kestrova

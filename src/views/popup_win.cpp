/*
 * Shows the update notification popup and frees it when it closes. ShowNotificationPopup creates a
 * TFBabula, hands it to a static list of open popups, sets its message and mode, and places it
 * just below the work area; a 10 ms timer then moves it up a step at a time until it rests above
 * the work area's bottom. A click anywhere opens the main window and closes the popup; closing
 * hides it and posts kFreeWindowMessage to itself, whose handler removes it from the list.
 * TFormNoTask gives the popup a hidden owner window so it has no taskbar button, and the font
 * helpers shrink the texts until they fit their labels.
 */
#include "views/popup_win.h"

#include "catalogue/catalogue_state.h"
#include "localisation/localizer.h"
#include "ui/dpi_scale_win.h"
#include "ui/gdi_win.h"
#include "ui/picture_win.h"
#include "ui/text_fit_win.h"
#include "views/popup_owned_win.h"

namespace kestrova {

namespace {

OwnedWindows<TFBabula>& Popups() {
  // Built on first use; it holds each popup until its free message is handled.
  static OwnedWindows<TFBabula> popups;
  return popups;
}

// Design pixels at 96 DPI, scaled when painted.
constexpr DesignRect kArrowsPlace{16, 23, 106, 106};
constexpr POINT kCloseTabPlace{268, 0};

int WorkAreaHeight() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The height serves as a y coordinate: the resting top is this height minus the popup's.
  return work.bottom - work.top;
}

// The word under the count is bold Tahoma 15 px, smaller only when it would not fit its label (a wider
// substitute font, or a longer translation).
int WordFontHeight(const std::string& word, int width, int dpi) {
  WindowDc screen(nullptr);
  // Tries 15 down to 9 and returns the first size whose width fits; if none fits, 8.
  for (int height = 15; height > 8; --height) {
    UniqueFont font = MakeFont({"Tahoma", height, true}, dpi);
    SelectScope select(screen.get(), font.get());
    SIZE size{};
    GetTextExtentPoint32A(screen.get(), word.c_str(), static_cast<int>(word.size()), &size);
    if (size.cx <= width) return height;
  }
  return 8;
}

// The largest size from 11 px down to 9 px in which `text`, wrapped, fits a `width` x `height` label.
int MessageFontHeight(const std::string& text, int width, int height, int dpi) {
  int size = 11;
  // The loop measures 11 and 10 only: text that fits at 11 gets 11, at 10 gets 10, and anything
  // else falls back to 9 unmeasured.
  for (; size > 9; --size) {
    const UniqueFont font = MakeFont({"Tahoma", size}, dpi);
    if (MeasureText(font.get(), text, DT_CENTER | DT_WORDBREAK, width).cy <= height) break;
  }
  return size;
}

void StyleLabel(TLabel& label, int pixelHeight, bool bold, COLORREF colour, bool hand) {
  label.SetFont("Tahoma", pixelHeight, bold);
  label.SetTextColour(colour);
  label.SetFormat(DT_CENTER);
  label.SetHandCursor(hand);
}

}  // namespace

TFormNoTask::~TFormNoTask() = default;  // the owner goes first, taking the form's window with it

bool TFormNoTask::CreateNoTaskForm(const WindowSpec& desc) {
  // A hidden, zero-sized window of the dialog class, never shown, serves only as owner.
  owner_.reset(CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr));
  if (!CreateWindowFor(desc)) return false;
  // An owned window gets no taskbar button.
  SetWindowLongPtrA(hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_.get()));
  return true;
}

TFBabula::TFBabula(std::function<void()> openMain) : openMain_(std::move(openMain)) {
  // The timer stays off until ShowPopup; each tick is 10 ms.
  timerShow_.SetEnabled(false);
  timerShow_.SetInterval(10);
  timerShow_.SetOnTimer([this] { timerShowTimer(); });
}

bool TFBabula::Create() {
  image1_ = LoadScaledPicture("POPUP_BACKGROUND");
  iUpdates_ = LoadScaledPicture("POPUP_ARROWS");
  iClose_ = LoadScaledPicture("POPUP_CLOSE_TAB");
  WindowSpec desc;
  desc.className = "TFBabula";
  desc.caption = "Kestrova";
  desc.style = WS_POPUP | WS_CLIPCHILDREN;
  // No activation, ever: the user keeps typing where they were while the popup slides in.
  desc.exStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  // Sized for the system DPI before the window has its own.
  desc.width = Scaled(kWidth, SystemDpi());
  desc.height = Scaled(kHeight, SystemDpi());
  desc.cursor = LoadCursorA(nullptr, IDC_HAND);
  if (!CreateNoTaskForm(desc)) return false;

  // The white count and word lie one pixel up and left of their black shadows, as children of them,
  // so that each shows its shadow behind it.
  lu3_.Create(hwnd(), 50, 52, 41, 25);
  lu4_.Create(lu3_.hwnd(), -1, -1, 41, 25);
  lu2_.Create(hwnd(), 41, 77, 59, 18);
  lu1_.Create(lu2_.hwnd(), -1, -1, 59, 18);
  for (TLabel* shadow : {&lu3_, &lu2_}) {
    // Without clipping, a shadow's painting would cover its white child.
    SetWindowLongA(shadow->hwnd(), GWL_STYLE, GetWindowLongA(shadow->hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);
  }
  lUpdates_.Create(hwnd(), 136, 68, 145, 41);
  lClick_.Create(hwnd(), 120, 114, 161, 17);
  StyleLabel(lu3_, 21, true, RGB(0, 0, 0), false);
  StyleLabel(lu4_, 21, true, RGB(255, 255, 255), true);
  StyleLabel(lu2_, 15, true, RGB(0, 0, 0), false);
  StyleLabel(lu1_, 15, true, RGB(255, 255, 255), false);
  StyleLabel(lUpdates_, 11, false, RGB(0, 0, 0), true);
  lUpdates_.SetFormat(DT_CENTER | DT_WORDBREAK);
  StyleLabel(lClick_, 9, true, RGB(0, 0, 0), true);
  lClick_.SetFont("Tahoma", 9, true, true);
  // Every label passes its click on as a click on the form.
  for (TLabel* label : {&lu1_, &lu2_, &lu3_, &lu4_, &lUpdates_, &lClick_})
    label->OnClick = [this] { FormClick(); };

  bClose_.Create(hwnd(), 274, 3, 16, 15);
  const ScalablePicture face = LoadScaledPicture("POPUP_CLOSE");
  bClose_.SetFaces(face, face);
  bClose_.SetHandCursor(true);
  bClose_.anchorRight = true;
  bClose_.OnClick = [this] { bCloseClick(); };
  return true;
}

void TFBabula::SetMessage(const std::string& text) {
  // Measured against the label's current size at the window's DPI.
  lUpdates_.SetFont("Tahoma",
                    MessageFontHeight(text, lUpdates_.ClientWidth(), lUpdates_.ClientHeight(), Dpi()));
  lUpdates_.SetText(text);
}

void TFBabula::SetPopupMode(bool counting) {
  // The count is read once, here; e.g. 5 updates show "5".
  const std::string count = counting ? std::to_string(Catalogue().updateCount) : "...";
  lu4_.SetText(count);
  lu3_.SetText(count);
  FitWord(counting ? Tr("updates") : Tr("Done"));
  lClick_.SetText(counting ? Tr("Click here for details") : Tr("Click to close this notification"));
}

void TFBabula::FitWord(const std::string& word) {
  // Both labels get the size measured on the shadow, so they stay aligned.
  const int height = WordFontHeight(word, lu2_.ClientWidth(), Dpi());
  for (TLabel* label : {&lu2_, &lu1_}) {
    label->SetFont("Tahoma", height, true);
    label->SetText(word);
  }
}

void TFBabula::DpiChanged() {
  // The labels made their fonts for the new DPI at the sizes chosen for the old one: fit them again.
  SetMessage(lUpdates_.Text());
  FitWord(lu2_.Text());
  // Only a settled, visible popup is moved; a sliding one reaches the new resting place itself,
  // since each tick recomputes it.
  if (!Sliding() && Visible()) MoveTo(WorkAreaHeight() - ClientHeight());
}

void TFBabula::MoveTo(int top) {
  top_ = top;
  // The right edge of the popup meets the right edge of the screen.
  SetWindowPos(hwnd(), HWND_TOPMOST, GetSystemMetrics(SM_CXSCREEN) - ClientWidth(), top_, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
}

void TFBabula::ShowPopup() {
  MoveTo(WorkAreaHeight());
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  timerShow_.SetEnabled(true);
}

void TFBabula::timerShowTimer() {
  // Each tick switches the timer off and turns it on again only if another step is needed.
  timerShow_.SetEnabled(false);
  const int resting = WorkAreaHeight() - ClientHeight();
  const int step = Scale(kSlideStep);
  // With a work area 1040 high and the popup 144, resting is 896: from 1040 it steps 1025, 1010
  // ... 905, then 896 < 890 fails and it snaps to 896.
  if (resting < top_ - step) {
    MoveTo(top_ - step);
    timerShow_.SetEnabled(true);
  } else {
    MoveTo(resting);
  }
}

void TFBabula::FormClick() {
  // The main window is opened before the popup closes.
  if (openMain_) openMain_();
  Close();
}

void TFBabula::Close() {
  // Button, label, WM_CLOSE and CloseAllPopups all pass here, so the free message is posted only
  // once.
  if (closed_) return;
  closed_ = true;
  FormClose();
}

void TFBabula::FormClose() {
  timerShow_.SetEnabled(false);
  Catalogue().popupShown = false;
  ShowWindow(hwnd(), SW_HIDE);
  // Posted rather than freed here, because Close runs inside handlers of this object's own
  // controls; the object goes after they return.
  PostMessageA(hwnd(), kFreeWindowMessage, 0, 0);
}

void TFBabula::Paint(HDC dc) {
  const int w = ClientWidth(), h = ClientHeight();
  FillSolid(dc, RECT{0, 0, w, h}, RGB(247, 147, 30));
  // The pictures at their places, drawn for the DPI.
  DrawScaledPicture(dc, image1_, 0, 0, Dpi());
  const DesignRect arrows = Scaled(kArrowsPlace, Dpi());
  DrawScaledPicture(dc, iUpdates_, arrows.left, arrows.top, Dpi());
  DrawScaledPicture(dc, iClose_, Scale(kCloseTabPlace.x), Scale(kCloseTabPlace.y), Dpi());
  FrameSolid(dc, RECT{0, 0, w, h}, RGB(0, 0, 0), Scale(1));  // FormPaint
}

LRESULT TFBabula::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // Clicks never activate the popup.
      return MA_NOACTIVATE;
    case WM_LBUTTONUP:
      FormClick();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case kFreeWindowMessage:
      Popups().Free(this);  // the object is gone from here on
      return 0;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

TFBabula* ShowNotificationPopup(const std::string& message, bool counting, std::function<void()> openMain) {
  auto popup = std::make_unique<TFBabula>(std::move(openMain));
  // A popup whose Create fails is destroyed here and never listed.
  if (!popup->Create()) return nullptr;
  TFBabula& shown = Popups().Add(std::move(popup));
  // The returned pointer stays valid until the popup's free message is handled.
  shown.SetMessage(message);
  shown.SetPopupMode(counting);
  shown.ShowPopup();
  return &shown;
}

std::vector<TFBabula*> OpenPopups() {
  std::vector<TFBabula*> open;
  for (TFBabula* popup : Popups().All()) {
    // A closed popup awaiting its free message is hidden, so it is left out.
    if (popup->Visible()) open.push_back(popup);
  }
  return open;
}

void CloseAllPopups() {
  // Close only hides and posts, so the popup list does not change during this loop.
  for (TFBabula* popup : OpenPopups()) popup->Close();
}

}  // namespace kestrova

/*
 * Builds the first-start tour and turns its pages. A notebook paint box holds four page paint
 * boxes, each painting its picture over white. Below them sit a paint box of dots, the Skip link
 * and the Previous and Next buttons. Every page change goes through SlideToPage: it moves the
 * leaving page out along a PlanSlide plan, swaps which page is visible, then slides the arriving
 * page in, pumping messages between steps. sliding_ turns away clicks and keys that arrive during
 * those pumps, and dotsPage_ lights a dot only until the slide ends. ApplyTexts runs at creation,
 * after a DPI change and through subscription_.
 */
#include "ui/wizard_win.h"

#include "foundation/message_loop_win.h"
#include "ui/dialog_layout.h"
#include "ui/dpi_scale_win.h"
#include "ui/picture_win.h"

namespace kestrova {
namespace {

// The notebook's place at 96 DPI: left 16, top 32, 761 wide and 540 high. Each page is given the
// same width and height at 0,0 inside it.
constexpr RECT kNotebook{16, 32, 16 + 761, 32 + 540};
constexpr const char* kPageNames[TfWizard::kPages] = {"Page1", "Page2", "Page3", "Page 4"};
constexpr const char* kPictureNames[TfWizard::kPages] = {"W1", "W2", "W3", "W4"};
// The pages' size at 96 DPI: known, so that a page is decoded only when shown.
constexpr SIZE kPictureSize{763, 598};

// The window rect comes in screen coordinates and is mapped into the parent's client area, so the
// top stays put and only the left moves. UpdateWindow paints the step at once, before the wait
// that follows.
void MoveLeft(HWND window, int left) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(window, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(window);
}

// One step of a page change: the windows stay alive meanwhile.
void WaitStep() {
  // The unsigned subtraction of tick counts still gives the elapsed time when the counter wraps
  // around.
  const DWORD start = GetTickCount();
  WaitProcessingMessages([start] { return GetTickCount() - start < kSlideStepMs; }, 5);
}

}  // namespace

bool TPaintBox::Create(HWND parent, const char* name, int left, int top, int width, int height) {
  // WS_CLIPCHILDREN keeps the box's own white fill from painting over the children inside it, such
  // as the pages sliding inside the notebook.
  WindowSpec desc = WindowSpec::Child("TPaintBox", parent, left, top, width, height, WS_CLIPCHILDREN);
  desc.caption = name;
  return CreateWindowFor(desc);
}

// HasPaint is true, so WM_ERASEBKGND is swallowed. A box with no OnPaint is therefore neither
// erased nor drawn.
void TPaintBox::Paint(HDC dc) {
  if (OnPaint) OnPaint(dc);
}

bool TfWizard::Create() {
  // If the form cannot be made, no control is created.
  if (!CreateForm("TfWizard", "Kestrova Updater", kWidth, kHeight)) return false;
  TeNotebook1_.Create(hwnd(), "TeNotebook1", kNotebook.left, kNotebook.top, kNotebook.right - kNotebook.left,
                      kNotebook.bottom - kNotebook.top);
  // This white shows behind the pages wherever a sliding page has left the notebook uncovered.
  TeNotebook1_.OnPaint = [this](HDC dc) {
    FillSolid(dc, RECT{0, 0, TeNotebook1_.ClientWidth(), TeNotebook1_.ClientHeight()}, RGB(255, 255, 255));
  };
  for (int i = 0; i < kPages; ++i) {
    const size_t at = static_cast<size_t>(i);
    // A missing picture leaves its page empty.
    pictures_[at] = LoadScaledPicture(kPictureNames[i], kPictureSize.cx, kPictureSize.cy);
    pages_[at].Create(TeNotebook1_.hwnd(), kPageNames[i], 0, 0, kNotebook.right - kNotebook.left,
                      kNotebook.bottom - kNotebook.top);
    // `at` is captured by value, so each page draws its own picture. The picture is scaled to the
    // form's DPI.
    pages_[at].OnPaint = [this, at](HDC dc) {
      FillSolid(dc, RECT{0, 0, pages_[at].ClientWidth(), pages_[at].ClientHeight()}, RGB(255, 255, 255));
      DrawScaledPicture(dc, pictures_[at], 0, 0, Dpi());
    };
    // Only the first page starts visible. SlideToPage shows and hides the others.
    pages_[at].SetVisible(i == 0);
  }
  PaintBox1_.Create(hwnd(), "PaintBox1", 200, 576, 398, 19);
  PaintBox1_.OnPaint = [this](HDC dc) { PaintBox1Paint(dc); };

  // This size is a placeholder. ApplyTexts resizes the link to its text.
  lSkip_.Create(hwnd(), 17, 609, 40, 16);
  lSkip_.SetFont("Tahoma", 13, false, true);
  lSkip_.SetHandCursor(true);
  lSkip_.anchorBottom = true;
  lSkip_.OnClick = [this] { lSkipClick(); };
  MakeFocusStop(lSkip_.hwnd());
  // The accessible name comes from a callback that reads the label's text, not from a string fixed
  // here.
  Keys().Name(
      lSkip_.hwnd(), [this] { return lSkip_.Text(); }, ROLE_SYSTEM_LINK);
  bPrevious_.Create(hwnd(), 532, 606, 116, 25);
  bNext_.Create(hwnd(), 661, 606, 116, 25);
  // Both buttons keep their distance from the right and bottom edges when the form is resized.
  for (TImageButton* b : {&bPrevious_, &bNext_}) {
    b->anchorRight = b->anchorBottom = true;
    b->SetHandCursor(true);
  }
  bPrevious_.OnClick = [this] { bPreviousClick(); };
  bNext_.OnClick = [this] { bNextClick(); };
  SetDefaultButton(&bNext_);
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  // Page 0 has no Previous. bPreviousClick hides it again when the tour returns to page 0.
  bPrevious_.SetVisible(false);
  // Runs after SetFont, so the link is measured in its own font.
  ApplyTexts();
  return true;
}

void TfWizard::ApplyTexts() {
  const std::string skip = Tr("Skip");
  lSkip_.SetText(skip);
  {
    // The link is as wide as its text.
    WindowDc dc(lSkip_.hwnd());
    SelectScope select(dc.get(), lSkip_.Font());
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), skip.c_str(), static_cast<int>(skip.size()), &size);
    const DesignRect r = DesignOf(lSkip_.hwnd()).value_or(DesignRect{});
    // The text is measured in current pixels and turned back into 96 DPI units, plus 2. The left
    // and top already recorded for the link are kept; if none is recorded, it goes to 0,0.
    lSkip_.Place(DesignRect{r.left, r.top, UnscaledUp(size.cx, Dpi()) + 2, UnscaledUp(size.cy, Dpi())});
  }
  bPrevious_.SetCaption(Tr("Previous"));
  // Next reads Close on the last page.
  bNext_.SetCaption(page_ == kPages - 1 ? Tr("Close") : Tr("Next"));
}

void TfWizard::DpiChanged() {
  // The base runs first, so the link's font is remade for the new DPI before ApplyTexts measures
  // it again.
  TsForm::DpiChanged();
  ApplyTexts();
}

// Puts the focus on the form's own window, so arrow keys reach OnMessage and FormKeyDown.
void TfWizard::FormShow() { SetFocus(hwnd()); }

bool TfWizard::FormKeyDown(WPARAM key) {
  // The arrows turn the pages wherever the focus is.
  if (key == VK_RIGHT) {
    // Returning true swallows the key. Presses during a slide, or past the first or last page, are
    // ignored by the click handlers.
    bNextClick();
    return true;
  }
  if (key == VK_LEFT) {
    bPreviousClick();
    return true;
  }
  return false;
}

void TfWizard::PaintBox1Paint(HDC dc) {
  FillSolid(dc, RECT{0, 0, PaintBox1_.ClientWidth(), PaintBox1_.ClientHeight()}, RGB(255, 255, 255));
  // Example: if the pictures are 12 px wide, at 96 DPI four dots with 4-px gaps take 64 px, so in
  // the 398-px box the first starts at x = 167.
  const int w = Scale(ilBile_.Width()), gap = Scale(4);
  int x = (PaintBox1_.ClientWidth() - kPages * (w + gap)) / 2;
  // Picture 1 is the lit dot and picture 0 the unlit one. With fewer than two pictures, the box
  // stays white.
  for (int i = 0; i < kPages && ilBile_.Count() >= 2; ++i) {
    ilBile_.Draw(dc, i == DotsPage() ? 1 : 0, x, 0, Dpi());
    x += w + gap;
  }
}

// Paints the dot at once and pumps messages, so the lit dot changes in the middle of a slide.
void TfWizard::DotsStep(int page) {
  dotsPage_ = page;
  PaintBox1_.Invalidate();
  UpdateWindow(PaintBox1_.hwnd());
  ProcessMessages();
}

void TfWizard::SlideToPage(int target, SlideDirection direction, const std::function<void(int)>& onStep,
                           bool bounce) {
  // A click or key handled during this slide's own message pumps cannot start a second slide.
  if (sliding_ || target < 0 || target >= kPages) return;
  sliding_ = true;
  const HWND leaving = PageWindow(page_);
  const HWND arriving = PageWindow(target);
  // The leaving page's current left. It is restored at the end, so the hidden page sits in place
  // for its next turn.
  const int rest = pages_[static_cast<size_t>(page_)].BoundsInParent().left;
  const SlidePlan plan =
      PlanSlide(rest, TeNotebook1_.ClientWidth(), pages_[static_cast<size_t>(page_)].ClientWidth(), direction,
                bounce, Dpi());
  // Before the page leaves, the dot of the page being left is lit.
  onStep(page_);
  for (int x : plan.out) {
    MoveLeft(leaving, x);
    ProcessMessages();
    WaitStep();
  }
  // page_ changes between the two phases. The arriving page is moved to its start before it is
  // shown, so it never appears at its old place; SW_SHOWNA does not activate it.
  page_ = target;
  MoveLeft(arriving, plan.enterFrom);
  ShowWindow(arriving, SW_SHOWNA);
  ShowWindow(leaving, SW_HIDE);
  onStep(target);
  for (size_t i = 0; i < plan.in.size(); ++i) {
    MoveLeft(arriving, plan.in[i]);
    ProcessMessages();
    // No wait follows the last inward step, so the slide ends without a pause.
    if (i + 1 < plan.in.size()) WaitStep();
  }
  MoveLeft(leaving, rest);
  sliding_ = false;
}

void TfWizard::bNextClick() {
  if (sliding_) return;
  if (page_ == kPages - 1) {
    // On the last page, Next closes the form with kAnswerOk.
    SetModalResult(kAnswerOk);
    Close();
    return;
  }
  SlideToPage(
      page_ + 1, SlideDirection::Left, [this](int page) { DotsStep(page); }, true);
  // With dotsPage_ back at -1, the lit dot follows page_ again.
  dotsPage_ = -1;
  // page_ here is the page after the slide: reaching page 1 brings back Previous, and reaching the
  // last page turns Next into Close.
  if (page_ == 1)
    bPrevious_.SetVisible(true);
  else if (page_ == kPages - 1)
    bNext_.SetCaption(Tr("Close"));
  PaintBox1_.Invalidate();
}

void TfWizard::bPreviousClick() {
  if (sliding_ || page_ == 0) return;
  SlideToPage(
      page_ - 1, SlideDirection::Right, [this](int page) { DotsStep(page); }, true);
  dotsPage_ = -1;
  if (page_ == 0) {
    // The hidden button leaves the focus to Next.
    if (GetFocus() == bPrevious_.hwnd()) SetFocus(bNext_.hwnd());
    bPrevious_.SetVisible(false);
  }
  // Leaving the last page turns Close back into Next.
  if (page_ == kPages - 2) bNext_.SetCaption(Tr("Next"));
  PaintBox1_.Invalidate();
}

void TfWizard::lSkipClick() {
  SetModalResult(kAnswerOk);
  Close();
}

LRESULT TfWizard::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Keys that FormKeyDown takes never reach the base form.
  if (msg == WM_KEYDOWN && FormKeyDown(wParam)) return 0;
  return TsForm::OnMessage(msg, wParam, lParam);
}

}  // namespace kestrova

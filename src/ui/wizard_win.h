#pragma once
// TfWizard: the four-page illustrated tour shown after the first start in English. Pages change with a
// slide (the page shown leaves faster and faster, the next one bounces into place); dots under the
// pages show where the user is; Previous, Next (Close on the last page, and Enter's button), Skip and
// the arrow keys, which turn the pages wherever the focus is.

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "localisation/localizer.h"
#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/label_win.h"
#include "ui/sform_win.h"
#include "ui/slide_plan.h"

namespace kestrova {

// A plain child window that paints through a callback (the wizard's notebook, pages and dots).
class TPaintBox : public Window {
 public:
  bool Create(HWND parent, const char* name, int left, int top, int width, int height);
  std::function<void(HDC)> OnPaint;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
};

class TfWizard : public TsForm {
 public:
  static constexpr int kWidth = 795;
  static constexpr int kHeight = 649;
  static constexpr int kPages = 4;

  bool Create();  // FormCreate

  void bNextClick();
  void bPreviousClick();
  void lSkipClick();

  int PageIndex() const { return page_; }
  bool Sliding() const { return sliding_; }
  // The page whose dot is lit.
  int DotsPage() const { return dotsPage_ < 0 ? page_ : dotsPage_; }
  HWND PageWindow(int index) const { return pages_[static_cast<size_t>(index)].hwnd(); }
  TImageButton& NextButton() { return bNext_; }
  TImageButton& PreviousButton() { return bPrevious_; }
  TLabel& SkipLabel() { return lSkip_; }

 protected:
  void FormShow() override;
  bool FormKeyDown(WPARAM key) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;

 private:
  void ApplyTexts();
  void SlideToPage(int target, SlideDirection direction, const std::function<void(int)>& onStep, bool bounce);
  void DotsStep(int page);
  void PaintBox1Paint(HDC dc);

  TPaintBox TeNotebook1_;
  std::array<TPaintBox, kPages> pages_;
  std::array<ScalablePicture, kPages> pictures_;  // Image1 to Image4
  TPaintBox PaintBox1_;
  TLabel lSkip_;
  TImageButton bPrevious_, bNext_;
  ImageList ilBile_ = LoadImageList("IL_BILE", 12, 12);
  int page_ = 0;
  bool sliding_ = false;
  int dotsPage_ = -1;  // -1: the page shown
  LanguageSubscription subscription_{[this] { ApplyTexts(); }};
};

}  // namespace kestrova

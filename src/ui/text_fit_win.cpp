#include "ui/text_fit_win.h"

#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/label_win.h"

namespace kestrova {
namespace {

struct Walk {
  std::vector<ClippedText> clipped;
};

void Check(Walk& walk, HFONT font, const std::string& text, UINT format, int width, int height) {
  if (text.empty()) return;
  const SIZE needed = MeasureText(font, text, format, width);
  if (needed.cx > width || needed.cy > height)
    walk.clipped.push_back({text, RECT{0, 0, width, height}, needed});
}

BOOL CALLBACK CheckOne(HWND child, LPARAM param) {
  auto& walk = *reinterpret_cast<Walk*>(param);
  Window* window = Window::FromHandle(child);
  if (auto* label = dynamic_cast<TLabel*>(window)) {
    Check(walk, label->Font(), label->Text(), label->Format(), label->ClientWidth(), label->ClientHeight());
  } else if (auto* button = dynamic_cast<TImageButton*>(window)) {
    Check(walk, button->Font(), button->Caption(), DT_SINGLELINE, button->ClientWidth(),
          button->ClientHeight());
  }
  return TRUE;
}

}  // namespace

SIZE MeasureText(HFONT font, const std::string& text, UINT format, int width) {
  WindowDc dc(nullptr);
  SelectScope select(dc.get(), font);
  const bool wrap = format & DT_WORDBREAK;
  RECT r{0, 0, wrap ? width : 0, 0};
  DrawTextA(dc.get(), text.c_str(), -1, &r,
            DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  return SIZE{r.right, r.bottom};
}

std::vector<ClippedText> ClippedTexts(HWND form) {
  Walk walk;
  EnumChildWindows(form, CheckOne, reinterpret_cast<LPARAM>(&walk));
  return walk.clipped;
}

}  // namespace kestrova

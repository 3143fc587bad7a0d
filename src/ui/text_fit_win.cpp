#include "ui/text_fit_win.h"

#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/label_win.h"

namespace kestrova {
namespace {

// A visible sibling of `control` that the rectangle (in the parent) runs into, or none.
HWND SiblingUnder(HWND control, const RECT& drawn) {
  const HWND parent = GetParent(control);
  for (HWND other = GetWindow(control, GW_HWNDFIRST); other; other = GetWindow(other, GW_HWNDNEXT)) {
    if (other == control || !(GetWindowLongA(other, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{}, overlap{};
    GetWindowRect(other, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    if (IntersectRect(&overlap, &r, &drawn)) return other;
  }
  return nullptr;
}

void Check(std::vector<ClippedText>& clipped, Window& control, HFONT font, const std::string& text,
           UINT format) {
  if (text.empty()) return;
  const int width = control.ClientWidth(), height = control.ClientHeight();
  const SIZE needed = MeasureText(font, text, format, width);
  if (needed.cx > width || needed.cy > height) {
    clipped.push_back({text, RECT{0, 0, width, height}, needed});
    return;
  }
  // The lines of a wrapped text start at the top, centred when asked.
  if (!(format & DT_WORDBREAK)) return;
  const RECT box = control.BoundsInParent();
  const int left = box.left + ((format & DT_CENTER) ? (width - needed.cx) / 2 : 0);
  const RECT drawn{left, box.top, left + needed.cx, box.top + needed.cy};
  if (SiblingUnder(control.hwnd(), drawn)) clipped.push_back({text, RECT{0, 0, width, height}, needed});
}

BOOL CALLBACK CheckOne(HWND child, LPARAM param) {
  auto& clipped = *reinterpret_cast<std::vector<ClippedText>*>(param);
  Window* window = Window::FromHandle(child);
  if (auto* label = dynamic_cast<TLabel*>(window)) {
    Check(clipped, *label, label->Font(), label->Text(), label->Format());
  } else if (auto* button = dynamic_cast<TImageButton*>(window)) {
    Check(clipped, *button, button->Font(), button->Caption(), DT_SINGLELINE);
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
  std::vector<ClippedText> clipped;
  EnumChildWindows(form, CheckOne, reinterpret_cast<LPARAM>(&clipped));
  return clipped;
}

}  // namespace kestrova

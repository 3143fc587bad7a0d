/*
 * Finds texts that do not fit their controls. ClippedTexts checks the form itself and then every
 * descendant through CheckOne. For a label or image button, CheckOne measures the text against the
 * client size; for a wrapped text that fits, it also tests the area its lines take against visible
 * siblings. Controls that draw texts themselves list them through DrawnTexts, and each is measured
 * against its box. Every measurement asks DrawText for the size on a screen DC.
 */
#include "ui/text_fit_win.h"

#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/label_win.h"

namespace kestrova {
namespace {

// A visible sibling of `control` that the rectangle (in the parent) runs into, or none.
HWND SiblingUnder(HWND control, const RECT& drawn) {
  // Sibling rectangles come in screen coordinates and are mapped into the parent's client
  // coordinates, where drawn is given.
  const HWND parent = GetParent(control);
  for (HWND other = GetWindow(control, GW_HWNDFIRST); other; other = GetWindow(other, GW_HWNDNEXT)) {
    // Only the sibling's own WS_VISIBLE bit is tested, so a sibling counts as visible even when an
    // ancestor is hidden.
    if (other == control || !(GetWindowLongA(other, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{}, overlap{};
    GetWindowRect(other, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    if (IntersectRect(&overlap, &r, &drawn)) return other;
  }
  return nullptr;
}

// Whether `text` fits a `width` x `height` box; what it needs when it does not.
bool Fits(std::vector<ClippedText>& clipped, HFONT font, const std::string& text, UINT format, int width,
          int height, SIZE& needed) {
  // The recorded box is the client size at 0,0, not the control's position.
  needed = MeasureText(font, text, format, width);
  if (needed.cx <= width && needed.cy <= height) return true;
  clipped.push_back({text, RECT{0, 0, width, height}, needed});
  return false;
}

void Check(std::vector<ClippedText>& clipped, Window& control, HFONT font, const std::string& text,
           UINT format) {
  if (text.empty()) return;
  const int width = control.ClientWidth(), height = control.ClientHeight();
  SIZE needed{};
  // A text that does not fit is already recorded by Fits. Only a fitting text goes on to the
  // sibling test, so each text is listed at most once.
  if (!Fits(clipped, font, text, format, width, height, needed)) return;
  // The lines of a wrapped text start at the top, centred when asked.
  if (!(format & DT_WORDBREAK)) return;
  const RECT box = control.BoundsInParent();
  // Example: width 200, needed.cx 150 and centred gives left = box.left + 25.
  const int left = box.left + ((format & DT_CENTER) ? (width - needed.cx) / 2 : 0);
  const RECT drawn{left, box.top, left + needed.cx, box.top + needed.cy};
  if (SiblingUnder(control.hwnd(), drawn)) clipped.push_back({text, RECT{0, 0, width, height}, needed});
}

BOOL CALLBACK CheckOne(HWND child, LPARAM param) {
  auto& clipped = *reinterpret_cast<std::vector<ClippedText>*>(param);
  Window* window = Window::FromHandle(child);
  if (auto* label = dynamic_cast<TLabel*>(window)) {
    Check(clipped, *label, label->DrawFont(), label->Text(), label->Format());
  } else if (auto* button = dynamic_cast<TImageButton*>(window)) {
    Check(clipped, *button, button->CaptionFont(), button->Caption(), DT_SINGLELINE);
  }
  // Not an else: a label or button that also draws texts of its own has both checked.
  if (auto* drawing = dynamic_cast<DrawsTexts*>(window)) {
    for (const DrawnText& drawn : drawing->DrawnTexts()) {
      SIZE needed{};
      if (!drawn.text.empty())
        Fits(clipped, drawn.font, drawn.text, drawn.format, drawn.box.right - drawn.box.left,
             drawn.box.bottom - drawn.box.top, needed);
    }
  }
  // TRUE keeps the enumeration going over every child.
  return TRUE;
}

}  // namespace

SIZE MeasureText(HFONT font, const std::string& text, UINT format, int width) {
  WindowDc dc(nullptr);
  SelectScope select(dc.get(), font);
  const bool wrap = format & DT_WORDBREAK;
  // For a single line the width starts at 0, and DT_CALCRECT widens right to the text's width.
  // With wrapping, width is the limit and only bottom grows.
  RECT r{0, 0, wrap ? width : 0, 0};
  DrawTextA(dc.get(), text.c_str(), -1, &r,
            DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  return SIZE{r.right, r.bottom};
}

HFONT FittingFont(std::initializer_list<HFONT> fonts, const std::string& text, int width) {
  HFONT chosen = nullptr;
  for (HFONT font : fonts) {
    chosen = font;
    // Example: with fonts {large, small} and width 200, if large needs 220 and small 190, small is
    // chosen. When none fits, the loop ends on the last font.
    if (MeasureText(font, text, DT_SINGLELINE, width).cx <= width) break;
  }
  return chosen;
}

std::vector<ClippedText> ClippedTexts(HWND form) {
  std::vector<ClippedText> clipped;
  // EnumChildWindows never visits the window it starts from, so the form is checked directly
  // first.
  CheckOne(form, reinterpret_cast<LPARAM>(&clipped));  // a form may draw texts itself
  EnumChildWindows(form, CheckOne, reinterpret_cast<LPARAM>(&clipped));
  return clipped;
}

}  // namespace kestrova

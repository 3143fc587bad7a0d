#pragma once
// Whether the texts of a window fit their controls: a translation wider than its control is cut off.
// Tests lay out each window in each language and call ClippedTexts.

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kestrova {

struct ClippedText {
  std::string text;
  RECT box{};     // the control's client size
  SIZE needed{};  // what the text takes
};

// A text that a control draws itself, and the box of its client area it must fit.
struct DrawnText {
  std::string text;
  HFONT font = nullptr;
  UINT format = DT_SINGLELINE;  // DT_WORDBREAK: wrapped at the box's width
  RECT box{};
};

// A control that draws texts of its own (a drawn list) tells ClippedTexts what it draws.
class DrawsTexts {
 public:
  virtual ~DrawsTexts() = default;
  virtual std::vector<DrawnText> DrawnTexts() = 0;
};

// The size `text` takes when drawn with `font` and DrawText `format` (DT_WORDBREAK wraps it at
// `width`).
SIZE MeasureText(HFONT font, const std::string& text, UINT format, int width);

// The first of `fonts` (largest first) in which the single line `text` fits `width`, else the last:
// a long caption, or a translation, takes a smaller size before it is cut.
HFONT FittingFont(std::initializer_list<HFONT> fonts, const std::string& text, int width);

// The texts of the labels, image buttons and drawing controls on `form`, hidden ones included, that do
// not fit their control or box, and the wrapped texts whose lines run into another visible control (the
// controls of a window may overlap; the text drawn must not).
std::vector<ClippedText> ClippedTexts(HWND form);

}  // namespace kestrova

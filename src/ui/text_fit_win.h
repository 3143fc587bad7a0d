#pragma once
// Whether the texts of a window fit their controls: a translation wider than its control is cut off.
// Tests lay out each window in each language and call ClippedTexts.

#include <windows.h>

#include <string>
#include <vector>

namespace kestrova {

struct ClippedText {
  std::string text;
  RECT box{};     // the control's client size
  SIZE needed{};  // what the text takes
};

// The size `text` takes when drawn with `font` and DrawText `format` (DT_WORDBREAK wraps it at
// `width`).
SIZE MeasureText(HFONT font, const std::string& text, UINT format, int width);

// The texts of the labels and image buttons on `form`, hidden ones included, that do not fit their
// control, and the wrapped texts whose lines run into another visible control (the controls of a
// window may overlap; the text drawn must not).
std::vector<ClippedText> ClippedTexts(HWND form);

}  // namespace kestrova

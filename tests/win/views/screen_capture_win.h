#pragma once
// Screenshots for the documentation: the tests that show a window capture it from the screen when
// KESTROVA_SCREENSHOT_DIR names a folder (in Windows form).

#include <windows.h>

namespace kestrova {

// The screen's pixels in a rectangle, as a 24-bit BMP file `name` in that folder; nothing without it.
void SaveScreen(const RECT& r, const char* name);

}  // namespace kestrova

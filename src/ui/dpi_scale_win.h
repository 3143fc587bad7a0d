#pragma once
// The DPI a window is shown at.

#include <windows.h>

namespace kestrova {

// The window's own DPI where the system keeps one per window (Windows 10 1607 and later), else the
// system DPI; 96 when neither can be read.
int WindowDpi(HWND window);
// The DPI of the whole system (the primary screen's at log-on).
int SystemDpi();

}  // namespace kestrova

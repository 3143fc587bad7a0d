#pragma once
// The DPI a window is shown at, and the places of controls given at 96 DPI.

#include <windows.h>

#include <optional>

#include "ui/dpi_scale.h"

namespace kestrova {

// WM_DPICHANGED (Windows 8.1 and later; the headers hide it below that target). wParam's low word is the
// new DPI, lParam the suggested window rectangle.
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// The window's own DPI where the system keeps one per window (Windows 10 1607 and later), else the
// system DPI; 96 when neither can be read.
int WindowDpi(HWND window);
// The DPI of the whole system (the primary screen's at log-on).
int SystemDpi();
// The DPI a window of ours is laid out for (it follows WM_DPICHANGED); any other window's WindowDpi.
int LayoutDpi(HWND window);

// Places `child` at `design` (96-DPI pixels inside its parent) scaled to `dpi`, and remembers `design`
// so that a change of DPI moves it again (RelayDesigns).
void PlaceDesign(HWND child, const DesignRect& design, int dpi);
// The 96-DPI place `child` was given with PlaceDesign, if any.
std::optional<DesignRect> DesignOf(HWND child);
// `child` is placed in pixels by its owner from now on (a row of a list that scrolls it).
void ForgetDesign(HWND child);
// Every window inside `top` that has a 96-DPI place moves to it at `dpi`.
void RelayDesigns(HWND top, int dpi);

// `design` (a rectangle at 96 DPI) at `dpi`, its edges scaled.
RECT ScaledRect(const RECT& design, int dpi);

// The window's rectangle on the screen, for `dpi`, of a client area given at 96 DPI, centred on the
// primary screen (the program's windows are borderless: client and window are the same).
RECT CentredOnScreen(int designWidth, int designHeight, int dpi);

}  // namespace kestrova

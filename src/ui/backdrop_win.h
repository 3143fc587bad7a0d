#pragma once
// The pixels behind a control that blends itself over its window.

#include <windows.h>

#include "ui/pixels.h"

namespace kestrova {

// Copies the client pixels of `backdrop` under `control` (in its size) into a 32-bit picture. Windows
// of ours paint themselves into it, so it never holds the control's own old pixels; other windows give
// what the screen shows there.
Image32 CaptureBackdrop(HWND backdrop, HWND control, int width, int height);

}  // namespace kestrova

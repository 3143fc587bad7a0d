#pragma once
// What the program keeps once for all its windows: the main window and the top-level window that was
// active last. (The message filter, the loops and the error handler are in foundation/message_loop_win.h.)

#include <windows.h>

#include "foundation/message_loop_win.h"

namespace kestrova {

void SetMainWindow(HWND hwnd);
HWND MainWindow();

// The program's top-level window that was activated last (windows of the program's own classes note
// their activation); none once it is destroyed.
HWND LastActivePopup();
void NoteActivated(HWND hwnd);
void ForgetWindow(HWND hwnd);

}  // namespace kestrova

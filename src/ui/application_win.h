#pragma once
// What the program keeps once for all its windows: the main window, the top-level window that was
// active last, the message filter every message loop runs, and the general error handler.

#include <windows.h>

#include <functional>

namespace kestrova {

// The general error handler: writes "Global exception - <message>" to the debug log.
void ReportException(const char* message) noexcept;
// Calls ReportException with what the current exception says; for catch (...) blocks.
void ReportCurrentException() noexcept;

void SetMainWindow(HWND hwnd);
HWND MainWindow();

// The program's top-level window that was activated last (windows of the program's own classes note
// their activation); none once it is destroyed.
HWND LastActivePopup();
void NoteActivated(HWND hwnd);
void ForgetWindow(HWND hwnd);

// Runs before a message taken from the queue is dispatched; answering true marks it handled.
void SetMessageFilter(std::function<bool(MSG&)> filter);
// Takes and dispatches one message (waiting for it); false on WM_QUIT, which is posted again.
bool PumpOneMessage();

}  // namespace kestrova

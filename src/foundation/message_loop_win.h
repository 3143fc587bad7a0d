#pragma once
// The user-interface thread's message handling. Every loop of the program, the main one and the waits
// of the long operations (which process messages and sleep a few milliseconds per turn, or until the next
// message, so that the windows stay alive), runs each message through the application's message filter before
// dispatching it.

#include <windows.h>

#include <functional>

namespace kestrova {

// Runs before a message taken from the queue is dispatched; answering true marks it handled.
void SetMessageFilter(std::function<bool(MSG&)> filter);

// Takes and dispatches one message (waiting for it); false on WM_QUIT, which is posted again.
bool PumpOneMessage();
// The same with `preview` (a modal form's keys) seeing the message before the application's filter;
// answering true marks it handled.
bool PumpOneMessage(const std::function<bool(const MSG&)>& preview);

// Dispatches every message waiting in this thread's queue. A WM_QUIT found there is posted again, so
// that the message loop that owns the thread still ends.
void ProcessMessages();
// One turn of a wait: dispatches waiting messages while `waiting()` answers true, then, if it still
// does, sleeps `sleepMs` at most: a message arriving meanwhile ends the sleep at once, so that a wait
// never sleeps over the next piece of the reply it waits for (a download comes in pieces of a few
// kilobytes, a message each). A wait whose end has come returns at once; what is still queued (icons
// arriving, say) is handled by the loop that runs next.
void WaitTurn(const std::function<bool()>& waiting, unsigned sleepMs);

// Turns (WaitTurn) while `waiting()` answers true.
void WaitProcessingMessages(const std::function<bool()>& waiting, unsigned sleepMs);

// The general error handler: writes "Global exception - <message>" to the debug log.
void ReportException(const char* message) noexcept;
// Calls ReportException with what the current exception says; for catch (...) blocks.
void ReportCurrentException() noexcept;

}  // namespace kestrova

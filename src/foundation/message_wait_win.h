#pragma once
// Waiting on the user-interface thread: the program's long operations wait by processing the thread's
// window messages and sleeping a few milliseconds per turn, so that the windows stay alive.

#include <functional>

namespace kestrova {

// Dispatches every message waiting in this thread's queue. A WM_QUIT found there is posted again, so
// that the message loop that owns the thread still ends.
void ProcessMessages();

// While `waiting()` answers true: process messages, then sleep `sleepMs`.
void WaitProcessingMessages(const std::function<bool()>& waiting, unsigned sleepMs);

}  // namespace kestrova

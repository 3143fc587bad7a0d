#pragma once
// How a worker thread hands its results to the thread that started it: a message-only window made on
// that thread, to which the worker sends a call and waits until it has run there.

#include <functional>

#include "foundation/win_handle.h"

namespace kestrova {

class ThreadHandOver {
 public:
  // Made on the thread that runs the calls; that thread must process messages while workers hand over.
  ThreadHandOver();

  // Runs `call` on the owning thread and returns when it has run. An exception it throws is reported to
  // the general error handler there.
  void Run(const std::function<void()>& call) const;

 private:
  UniqueWindow window_;
};

}  // namespace kestrova

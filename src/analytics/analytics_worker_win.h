#pragma once
// The single thread that sends the queued hits. It owns the queue and the request of the latest hit;
// the request client runs on this thread's messages, so the worker pumps them. While nothing is to be
// sent it blocks on its messages and on the "posted" event, so an idle engine costs no CPU.

#include <windows.h>

#include <atomic>
#include <memory>
#include <random>

#include "analytics/hit_queue.h"
#include "analytics/retry_pacing.h"
#include "foundation/win_handle.h"
#include "net/conect_php_win.h"

namespace kestrova {

class TThANALYTICS {
 public:
  // Made suspended. Initialises COM (single-threaded) for the calling thread, ignoring a failure.
  // Throws std::runtime_error when the thread or its event cannot be made.
  TThANALYTICS();
  // The thread must have ended (or never started).
  ~TThANALYTICS();
  TThANALYTICS(const TThANALYTICS&) = delete;
  TThANALYTICS& operator=(const TThANALYTICS&) = delete;

  void Resume();
  HitQueue& queue() { return queue_; }
  // Wakes the worker after an append to an empty queue.
  void NotifyPosted();
  void RequestTermination();
  // Waits until the thread has ended; false when the wait failed.
  bool WaitForEnd();
  // The loop has ended (terminated, or on a failure); its queue is then discarded.
  bool ended() const { return ended_; }

 private:
  static DWORD WINAPI ThreadProc(void* self);
  void Execute();
  void DispatchNext();
  void OnHitDone(Tevent* hit, int httpStatus);
  // False when a quit message asks the worker to end.
  bool PumpMessages();
  // How long the loop may sleep now: forever while idle or waiting for a reply, until the paced
  // retry of a failed hit, not at all when the next hit can go.
  DWORD IdleTimeout();

  HitQueue queue_;
  bool busy_ = false;
  RetryPacing pacing_;
  std::unique_ptr<TConectPHPEx> request_;
  std::mt19937 random_;
  std::atomic<bool> terminate_{false};
  std::atomic<bool> ended_{false};
  UniqueKernelHandle posted_;
  UniqueKernelHandle thread_;
  HMODULE module_ = nullptr;  // our own module, held while the thread runs
};

// Blocks until a message arrives, `posted` is signalled or `timeoutMs` passes.
void WaitForWork(HANDLE posted, DWORD timeoutMs);

}  // namespace kestrova

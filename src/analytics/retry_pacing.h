#pragma once
// How long the worker waits before it sends the head hit again. A hit that keeps failing is retried
// first after 10 ms, then after twice the previous wait for each further failure, up to one minute, so
// a collector or network that is down costs a few requests a minute instead of a hundred a second.
// Once the head hit leaves the queue (delivered or given up) the next one goes at once.

#include <cstdint>

namespace kestrova {

inline constexpr uint32_t kFirstRetryDelayMs = 10;
inline constexpr uint32_t kLongestRetryDelayMs = 60'000;

// The wait after `failures` failed attempts in a row at the same hit (0: no wait).
uint32_t RetryDelayMs(unsigned failures);

// The pacing of the head hit, on a monotonic millisecond clock passed in by the caller.
class RetryPacing {
 public:
  // The attempt that ended at `nowMs` failed; the hit stays at the head.
  void Failed(uint64_t nowMs);
  // The head hit left the queue.
  void Reset();
  // Milliseconds left before the head hit may be sent; 0 when it may go now.
  uint32_t WaitMs(uint64_t nowMs) const;
  unsigned failures() const { return failures_; }

 private:
  unsigned failures_ = 0;
  uint64_t retryAtMs_ = 0;
};

}  // namespace kestrova

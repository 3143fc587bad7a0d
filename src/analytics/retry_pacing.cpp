/*
 * Computes doubling retry delays and tracks when the head hit may be sent again.
 */
#include "analytics/retry_pacing.h"

namespace kestrova {

uint32_t RetryDelayMs(unsigned failures) {
  if (failures == 0) return 0;
  uint32_t delay = kFirstRetryDelayMs;
  // For example, 3 failures give 40 ms (10, 20, 40); at 14 failures the doubled 81,920 would pass
  // the cap, so 60,000 is returned.
  for (unsigned n = 1; n < failures && delay < kLongestRetryDelayMs; ++n) delay *= 2;
  return delay < kLongestRetryDelayMs ? delay : kLongestRetryDelayMs;
}

void RetryPacing::Failed(uint64_t nowMs) {
  ++failures_;
  retryAtMs_ = nowMs + RetryDelayMs(failures_);
}

void RetryPacing::Reset() {
  failures_ = 0;
  retryAtMs_ = 0;
}

uint32_t RetryPacing::WaitMs(uint64_t nowMs) const {
  // Returns the remaining gap, and 0 once the time is reached, so the subtraction never
  // underflows.
  return nowMs >= retryAtMs_ ? 0 : static_cast<uint32_t>(retryAtMs_ - nowMs);
}

}  // namespace kestrova

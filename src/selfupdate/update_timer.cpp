/*
 * Computes the self-update timer's first interval and what each tick does.
 */
#include "selfupdate/update_timer.h"

#include <algorithm>

namespace kestrova {

unsigned SelfUpdateFirstIntervalMs(long long startedEarlierMs) {
  constexpr long long kLeastMs = 1'000;
  // Example: started 120000 ms earlier leaves 480000; 700000 earlier gives -100000, raised to
  // 1000; a negative offset counts as 0.
  const long long left = static_cast<long long>(kSelfUpdateFirstIntervalMs) - std::max(startedEarlierMs, 0LL);
  return static_cast<unsigned>(std::max(left, kLeastMs));
}

SelfUpdateTick TimerUpdateUpdaterTick(bool mainEnabled, bool installerRunning, bool popupShown) {
  constexpr unsigned kSevenHoursMs = 25'200'000, kRetryMs = 10'000;
  if (mainEnabled && !installerRunning && !popupShown) return {true, kSevenHoursMs};
  return {false, kRetryMs};
}

}  // namespace kestrova

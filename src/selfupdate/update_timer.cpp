#include "selfupdate/update_timer.h"

namespace kestrova {

SelfUpdateTick TimerUpdateUpdaterTick(bool mainEnabled, bool installerRunning, bool popupShown) {
  constexpr unsigned kSevenHoursMs = 25'200'000, kRetryMs = 10'000;
  if (mainEnabled && !installerRunning && !popupShown) return {true, kSevenHoursMs};
  return {false, kRetryMs};
}

}  // namespace kestrova

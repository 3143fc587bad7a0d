#include "catalogue/update_schedule.h"

#include <cmath>

namespace kestrova {

bool IsCheckDue(int32_t interval, double now, double lastCheck) {
  // Compared in whole milliseconds: a date-time difference carries rounding noise far below that, and
  // "exactly one hour ago" must read as exactly one hour.
  constexpr int64_t kHour = 3'600'000, kDay = 24 * kHour;
  const double days = now - lastCheck;
  if (interval < 0 || interval > 2) return false;
  if (!(std::fabs(days) < 1e6)) return days > 0;  // far past (or a garbled value): due; NaN never
  const int64_t elapsed = std::llround(days * static_cast<double>(kDay));
  switch (interval) {
    case 0:
      return elapsed > kHour;
    case 1:
      return elapsed >= kDay;
    case 2:
      return elapsed >= 7 * kDay;
    default:
      return false;
  }
}

}  // namespace kestrova

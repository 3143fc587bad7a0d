#pragma once
// When the scheduled update check is due.

#include <cstdint>

namespace kestrova {

// `interval` is the "updT" setting (0 hourly, 1 daily, 2 weekly; anything else is never due); `now`
// and `lastCheck` are date-times in days. Hourly is due once more than an hour has passed, daily and
// weekly once a full day or week has.
bool IsCheckDue(int32_t interval, double now, double lastCheck);

}  // namespace kestrova

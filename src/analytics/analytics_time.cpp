/*
 * Turns day-based date-times into the millisecond hit times used for ages and expiry.
 */
#include "analytics/analytics_time.h"

#include "foundation/date_time.h"

namespace kestrova {

// For example, 1.5 days gives 129,600,000 ms.
int64_t MsFromDateTime(double days) { return static_cast<int64_t>(days * 86'400'000.0); }

int64_t NowMs() { return MsFromDateTime(NowDateTime()); }

}  // namespace kestrova

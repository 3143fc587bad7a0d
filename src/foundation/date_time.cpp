/*
 * Converts between broken-down calendar fields and the stored day-count doubles. DaysFromCivil and
 * CivilFromDays work in days relative to 1970, and kEpochOffset shifts those days onto the stored
 * epoch. Before the epoch, the whole part and the time-of-day fraction carry separate signs, so
 * -1.25 means the day before the epoch at 06:00, not 18:00.
 */
#include "foundation/date_time.h"

#include <cmath>

namespace kestrova {

namespace {
// Days from 1970-01-01 to the given civil date (proleptic Gregorian), after H. Hinnant.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Subtracting this from a 1970-based day count gives the stored day number.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

double ToDateTime(const CivilDateTime& t) {
  const double days = static_cast<double>(DaysFromCivil(t.year, t.month, t.day) - kEpochOffset);
  // Example: 06:00:00.000 gives 21,600,000 ms, which is 0.25 of a day.
  const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
  // Before the epoch the fraction still counts forward within the day, as the stored format defines.
  return days >= 0 ? days + ms / kMsPerDay : days - ms / kMsPerDay;
}

CivilDateTime FromDateTime(double value) {
  CivilDateTime t;
  double whole = std::trunc(value);
  // The fraction is taken as an absolute value because negative values still count forward within
  // their day. Example: -1.25 gives whole -1 and fraction 0.25, so 06:00.
  double fraction = std::fabs(value - whole);
  int64_t ms = std::llround(fraction * kMsPerDay);
  // Example: 0.99999999999 rounds to 86,400,000 ms, so the day moves on to whole + 1 and the time
  // becomes 00:00.
  if (ms >= static_cast<int64_t>(kMsPerDay)) {  // rounding reached the next day
    ms -= static_cast<int64_t>(kMsPerDay);
    whole += value >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<int64_t>(whole) + kEpochOffset, t.year, t.month, t.day);
  t.millisecond = static_cast<int>(ms % 1000);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.hour = static_cast<int>(ms / 3600000);
  return t;
}

}  // namespace kestrova

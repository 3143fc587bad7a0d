#pragma once
// Date-times as the program stores them: a double counting days since 30 December 1899 00:00,
// local time, the fraction being the time of day.

#include <cstdint>

namespace kestrova {

struct CivilDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

double ToDateTime(const CivilDateTime& t);
CivilDateTime FromDateTime(double days);

// The local wall-clock time now (implemented per platform).
CivilDateTime LocalNow();
inline double NowDateTime() { return ToDateTime(LocalNow()); }

}  // namespace kestrova

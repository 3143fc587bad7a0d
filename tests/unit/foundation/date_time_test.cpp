/*
 * Checks that ToDateTime turns a civil date and time into a day count held as a double, with the
 * time of day as its fraction, and that FromDateTime turns such a count back into the same fields,
 * down to the millisecond.
 */
#include "foundation/date_time.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(DateTime, DaysSince30December1899) {
  EXPECT_DOUBLE_EQ(ToDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  // Two whole days past the zero point plus 6 hours, which is 6/24 = 0.25 of a day, gives 2.25.
  EXPECT_DOUBLE_EQ(ToDateTime({1900, 1, 1, 6, 0, 0, 0}), 2.25);
  EXPECT_DOUBLE_EQ(ToDateTime({2024, 1, 5, 12, 0, 0, 0}), 45296.5);
  // Before the zero point the time of day is not added to the day count but follows its sign: one
  // day back at 06:00 is -1 - 0.25 = -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(ToDateTime({1899, 12, 29, 6, 0, 0, 0}), -1.25);
}

TEST(DateTime, RoundTripKeepsTheMillisecond) {
  const CivilDateTime samples[] = {{2026, 12, 13, 23, 59, 59, 999}, {2000, 2, 29, 0, 0, 0, 1}, {1899, 12, 29, 6, 0, 0, 0}};
  for (const CivilDateTime& t : samples) {
    const CivilDateTime back = FromDateTime(ToDateTime(t));
    EXPECT_EQ(back.year, t.year);
    EXPECT_EQ(back.month, t.month);
    EXPECT_EQ(back.day, t.day);
    EXPECT_EQ(back.hour, t.hour);
    EXPECT_EQ(back.minute, t.minute);
    EXPECT_EQ(back.second, t.second);
    EXPECT_EQ(back.millisecond, t.millisecond);
  }
}

}  // namespace
}  // namespace kestrova

/*
 * Checks the self-update timer: a tick starts a check and waits seven hours, or waits ten seconds
 * while updates are off, an install runs or a popup shows.
 */
#include "selfupdate/update_timer.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace kestrova {
namespace {

TEST(SelfUpdateTimer, ChecksEverySevenHoursAndWaitsTenSecondsWhileBusy) {
  const auto ready = TimerUpdateUpdaterTick(true, false, false);
  EXPECT_TRUE(ready.startCheck);
  EXPECT_EQ(ready.nextIntervalMs, 25'200'000u);
  for (const auto& [enabled, installing, popup] :
       {std::tuple{false, false, false}, std::tuple{true, true, false}, std::tuple{true, false, true}}) {
    const auto busy = TimerUpdateUpdaterTick(enabled, installing, popup);
    EXPECT_FALSE(busy.startCheck);
    EXPECT_EQ(busy.nextIntervalMs, 10'000u);
  }
}

TEST(SelfUpdateTimer, FirstIntervalIsWhatAnEarlierStartLeavesOfTenMinutes) {
  // The first wait is 600,000 minus the earlier time: 300,000 leaves 300,000, and 599,500 leaves
  // 500, raised to the 1,000 floor. A negative time counts as 0.
  for (const auto& [earlier, interval] :
       {std::pair{0LL, 600'000u}, std::pair{-5LL, 600'000u}, std::pair{300'000LL, 300'000u},
        std::pair{599'500LL, 1'000u}, std::pair{3'600'000LL, 1'000u}}) {
    EXPECT_EQ(SelfUpdateFirstIntervalMs(earlier), interval) << earlier;
  }
}

}  // namespace
}  // namespace kestrova

#include "selfupdate/update_timer.h"

#include <gtest/gtest.h>

#include <tuple>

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

}  // namespace
}  // namespace kestrova

#include "analytics/retry_pacing.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(RetryPacing, WaitDoublesPerFailureUpToAMinute) {
  struct Case {
    unsigned failures;
    uint32_t delayMs;
  };
  const Case cases[] = {
      {0, 0},       {1, 10},      {2, 20},      {3, 40},      {4, 80},         {8, 1'280},
      {13, 40'960}, {14, 60'000}, {15, 60'000}, {40, 60'000}, {1'000, 60'000}, {4'000'000'000u, 60'000},
  };
  for (const Case& c : cases) EXPECT_EQ(RetryDelayMs(c.failures), c.delayMs) << c.failures;
}

// One hit failing again and again, then delivered, then the next hit failing once: the clock of each
// step and the wait that must follow it.
TEST(RetryPacing, WaitIsCountedFromTheFailureAndClearedWhenTheHitLeaves) {
  RetryPacing pacing;
  EXPECT_EQ(pacing.WaitMs(1'000), 0u);  // the first attempt goes at once

  pacing.Failed(1'000);
  EXPECT_EQ(pacing.WaitMs(1'000), 10u);
  EXPECT_EQ(pacing.WaitMs(1'004), 6u);
  EXPECT_EQ(pacing.WaitMs(1'010), 0u);

  pacing.Failed(1'050);  // the retry itself took a while to fail
  EXPECT_EQ(pacing.WaitMs(1'050), 20u);
  EXPECT_EQ(pacing.WaitMs(1'069), 1u);
  EXPECT_EQ(pacing.WaitMs(2'000), 0u);

  uint64_t now = 2'000;
  while (pacing.failures() < 20) pacing.Failed(now += 100'000);
  EXPECT_EQ(pacing.WaitMs(now), 60'000u);  // never longer than a minute

  pacing.Reset();  // delivered or given up
  EXPECT_EQ(pacing.failures(), 0u);
  EXPECT_EQ(pacing.WaitMs(now), 0u);
  pacing.Failed(now + 500);
  EXPECT_EQ(pacing.WaitMs(now + 500), 10u);  // the next hit starts again from the first wait
}

}  // namespace
}  // namespace kestrova

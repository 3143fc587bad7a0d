#include "ui/dpi_scale.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(DpiScale, ScalesToTheNearestPixelBothWays) {
  struct Case {
    int value, dpi, scaled;
  };
  const Case cases[] = {
      {820, 96, 820}, {820, 144, 1230}, {820, 192, 1640}, {8, 120, 10},  {1, 144, 2},
      {3, 120, 4},    {-3, 120, -4},    {0, 192, 0},      {600, 168, 1050}, {5, 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scaled(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
  }
  EXPECT_EQ(Unscaled(1230, 144), 820);
  EXPECT_EQ(Unscaled(1640, 192), 820);
  EXPECT_EQ(Unscaled(5, 144), 3);
  EXPECT_EQ(Unscaled(-5, 144), -3);
}

}  // namespace
}  // namespace kestrova

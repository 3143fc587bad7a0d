#include "ui/dpi_scale.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(DpiScale, ScalesToTheNearestPixelBothWays) {
  struct Case {
    int value, dpi, scaled;
  };
  const Case cases[] = {
      {820, 96, 820}, {820, 144, 1230}, {820, 192, 1640}, {8, 120, 10},     {1, 144, 2},
      {3, 120, 4},    {-3, 120, -4},    {0, 192, 0},      {600, 168, 1050}, {5, 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scaled(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
  }
  EXPECT_EQ(Unscaled(1230, 144), 820);
  EXPECT_EQ(Unscaled(1640, 192), 820);
  EXPECT_EQ(Unscaled(5, 144), 3);
  EXPECT_EQ(Unscaled(-5, 144), -3);
  // Rounded up, a measured size scaled again is never smaller than it was.
  for (int dpi : {120, 144, 168, 192}) {
    for (int measured = 1; measured < 300; ++measured)
      ASSERT_GE(Scaled(UnscaledUp(measured, dpi), dpi), measured) << measured << " at " << dpi;
  }
  EXPECT_EQ(UnscaledUp(31, 144), 21);  // 20.67 up
  EXPECT_EQ(UnscaledUp(30, 144), 20);
  EXPECT_EQ(UnscaledUp(0, 144), 0);
}

// Fonts round halves down, so a text grows no faster than its box.
TEST(DpiScale, FontHeightsRoundHalvesDown) {
  struct Case {
    int height, dpi, scaled;
  };
  const Case cases[] = {{13, 96, 13},  {13, 144, 19}, {11, 144, 16}, {12, 144, 18}, {13, 192, 26},
                        {13, 120, 16}, {11, 120, 14}, {15, 168, 26}, {9, 0, 9}};
  for (const Case& c : cases)
    EXPECT_EQ(ScaledFontHeight(c.height, c.dpi), c.scaled) << c.height << " at " << c.dpi;
}

// Edges are scaled, so neighbours still touch: at 150 % the rows list (197, width 588) and its scroll
// bar (792) would leave a gap or overlap if each size were rounded on its own.
TEST(DpiScale, ScalesARectangleByItsEdges) {
  struct Case {
    DesignRect rect;
    int dpi;
    DesignRect scaled;
  };
  const Case cases[] = {
      {{197, 126, 588, 403}, 144, {296, 189, 882, 605}},
      {{1, 1, 1, 1}, 144, {2, 2, 1, 1}},  // 1.5 and 3 round to 2 and 3: the pixel between is 1 wide
      {{0, 0, 820, 600}, 192, {0, 0, 1640, 1200}},
      {{9, 44, 20, 20}, 120, {11, 55, 25, 25}},
      {{-3, 5, 7, 9}, 96, {-3, 5, 7, 9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scaled(c.rect, c.dpi), c.scaled) << c.rect.left << "," << c.rect.top << " at " << c.dpi;
    const DesignRect s = Scaled(c.rect, c.dpi);
    EXPECT_EQ(s.left + s.width, Scaled(c.rect.left + c.rect.width, c.dpi));
  }
}

}  // namespace
}  // namespace kestrova

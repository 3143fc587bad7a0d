#include "ui/marquee.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

std::string Cells(int position, int width) {
  std::string out;
  for (int i = 0; i < MarqueeCellCount(width); ++i) out += MarqueeCellLit(position, i) ? 'B' : '.';
  return out;
}

TEST(Marquee, CellsOf366PixelBox) {
  EXPECT_EQ(MarqueeCellCount(366), 23);
  EXPECT_EQ(Cells(-3, 366), "B......................");  // the block enters at the left
  EXPECT_EQ(Cells(-1, 366), "BBB....................");
  EXPECT_EQ(Cells(0, 366), ".BBB...................");
  EXPECT_EQ(Cells(21, 366), "......................B");
}

TEST(Marquee, RunsAcrossAndReentersAtTheLeft) {
  int p = 0;
  int ticks = 0;
  while (p != -3 && ticks < 100) {
    p = NextMarqueePosition(p, 366);
    ++ticks;
  }
  // 0 .. 21 are drawn (22 ticks reach 22 > 366/16 - 1), then the block starts again left of the box.
  EXPECT_EQ(ticks, 22);
  EXPECT_EQ(NextMarqueePosition(-3, 366), -2);
}

}  // namespace
}  // namespace kestrova

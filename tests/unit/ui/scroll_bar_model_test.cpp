/*
 * Tests ScrollBarModel, the arithmetic of a vertical scroll bar over content of height max shown
 * through a bar of the given height. Positions are clamped to 0..max minus height, and onChange
 * fires only when the clamped value differs. The tracker's length follows the visible share, with
 * a minimum, and sits inside the arrows when there are any. Clicks map to parts and step targets,
 * drags map cursor pixels to content pixels, and resizing keeps the end in view. WheelScrollAmount
 * and WheelScrollState cover wheel steps and keeping a content offset in step with the position.
 */
#include "ui/scroll_bar_model.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// A bar like the main window's list bar: 20 x 403 over 31-pixel rows.
ScrollBarModel ListBar(int max) {
  // Max is the content height and 403 the visible part, so positions run 0 to 597 for max 1000.
  ScrollBarModel bar;
  bar.Resize(20, 403);
  bar.SetMax(max);
  bar.SetSmallChange(31);
  return bar;
}

TEST(ScrollBarModel, PositionIsClampedAndOnlyChangesNotify) {
  struct Case {
    int set;
    int expected;
    int notifications;
  };
  const Case cases[] = {
      {5000, 597, 1},  // above maxPosition (1000 - 403)
      {-20, 0, 0},     // below 0 from 0: stays 0, nothing changed
      {0, 0, 0},       // the current value
      {200, 200, 1},
  };
  for (const Case& c : cases) {
    // A fresh bar for each case, at 0, so the count covers this one SetPosition only.
    ScrollBarModel bar = ListBar(1000);
    int calls = 0;
    bar.onChange = [&] { ++calls; };
    bar.SetPosition(c.set);
    EXPECT_EQ(bar.Position(), c.expected) << c.set;
    EXPECT_EQ(calls, c.notifications) << c.set;
  }
}

TEST(ScrollBarModel, SettingTheSameValueTwiceNotifiesOnce) {
  ScrollBarModel bar = ListBar(1000);
  int calls = 0;
  bar.onChange = [&] { ++calls; };
  bar.SetPosition(300);
  bar.SetPosition(300);
  bar.SetPosition(597);
  bar.SetPosition(9999);  // clamps to the value it already has
  // 300 and 597 notify; the repeat 300 and the 9999 clamped to 597 do not.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(bar.Position(), 597);
}

TEST(ScrollBarModel, GeometryTable) {
  struct Case {
    int max, height, position;
    bool arrows;
    int head;
    int trackerTop, trackerBottom;
  };
  // Position 300 at 0.403 pixels per step gives top 120.9, rounded to 121, plus 162 gives bottom
  // 283. With arrows the track is 403 − 30 = 373, so the tracker is 150 long.
  const Case cases[] = {
      // share 40.3 %: tracker 162.409 long, unit (403 - 162.409) / 597.
      {1000, 403, 0, false, 1, 0, 162},
      {1000, 403, 597, false, 1, 241, 403},
      {1000, 403, 300, false, 1, 121, 283},
      // Content that fits: no tracker.
      {403, 403, 0, false, 1, 0, 0},
      {0, 403, 0, false, 1, 0, 0},
      // Long content: the tracker keeps 2 x TrackerHead = 20 pixels.
      {100000, 403, 0, false, 1, 0, 20},
      // Arrows of 15 pixels: the track starts below the top arrow.
      {1000, 403, 0, true, 15, 15, 15 + 150},
  };
  for (const Case& c : cases) {
    ScrollBarModel bar;
    bar.SetScrollBarHead(c.head);
    bar.SetHasArrows(c.arrows);
    bar.SetMax(c.max);
    bar.Resize(20, c.height);
    bar.SetPosition(c.position);
    EXPECT_EQ(bar.Tracker().top, c.trackerTop) << c.max << " " << c.position;
    EXPECT_EQ(bar.Tracker().bottom, c.trackerBottom) << c.max << " " << c.position;
    EXPECT_EQ(bar.Tracker().right, 20);
  }
}

TEST(ScrollBarModel, RoundsHalvesToEven) {
  // Ties go to the even neighbour, for negatives as well: −1.5 gives −2.
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(2.51), 3);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2);
}

TEST(ScrollBarModel, PartsAndSteps) {
  ScrollBarModel bar;
  bar.SetScrollBarHead(15);
  bar.SetHasArrows(true);
  bar.SetMax(1000);
  bar.Resize(20, 403);
  bar.SetSmallChange(31);
  bar.SetPosition(300);
  const TrackerRect t = bar.Tracker();
  // Both tracker ends, top and bottom, count as the tracker.
  EXPECT_EQ(bar.PartAt(t.top), ScrollPart::Tracker);
  EXPECT_EQ(bar.PartAt(t.bottom), ScrollPart::Tracker);
  EXPECT_EQ(bar.PartAt(t.top - 1), ScrollPart::TrackAbove);
  // With a head of 15 the top arrow covers pixels up to 15, and the bottom arrow starts at 389.
  EXPECT_EQ(bar.PartAt(15), ScrollPart::TopArrow);
  EXPECT_EQ(bar.PartAt(16), ScrollPart::TrackAbove);
  EXPECT_EQ(bar.PartAt(t.bottom + 1), ScrollPart::TrackBelow);
  EXPECT_EQ(bar.PartAt(403 - 15), ScrollPart::TrackBelow);
  EXPECT_EQ(bar.PartAt(403 - 14), ScrollPart::BottomArrow);

  // Arrows step by SmallChange 31 from 300, and the track steps by a page; targets are not clamped
  // here, hence −103.
  EXPECT_EQ(bar.StepTarget(ScrollPart::TopArrow), 269);
  EXPECT_EQ(bar.StepTarget(ScrollPart::BottomArrow), 331);
  // LargeChange -1: a page is the bar's height.
  EXPECT_EQ(bar.StepTarget(ScrollPart::TrackBelow), 703);
  EXPECT_EQ(bar.StepTarget(ScrollPart::TrackAbove), -103);
  EXPECT_EQ(bar.StepTarget(ScrollPart::Tracker), 300);
  bar.SetLargeChange(100);
  EXPECT_EQ(bar.StepTarget(ScrollPart::TrackBelow), 400);
}

TEST(ScrollBarModel, WithoutArrowsTheEndsAreTrack) {
  ScrollBarModel bar = ListBar(1000);
  bar.SetScrollBarHead(15);
  bar.SetPosition(300);
  EXPECT_EQ(bar.PartAt(0), ScrollPart::TrackAbove);
  EXPECT_EQ(bar.PartAt(402), ScrollPart::TrackBelow);
}

// −1 is the default, meaning a page is the bar's height; values outside 0 to max − 1 leave it
// unchanged.
TEST(ScrollBarModel, LargeChangeAcceptsOnlyZeroToMaxMinusOne) {
  ScrollBarModel bar = ListBar(1000);
  EXPECT_EQ(bar.LargeChange(), -1);
  for (int rejected : {-1, -5, 1000, 4000}) {
    bar.SetLargeChange(rejected);
    EXPECT_EQ(bar.LargeChange(), -1) << rejected;
  }
  bar.SetLargeChange(0);
  EXPECT_EQ(bar.LargeChange(), 0);
  bar.SetLargeChange(999);
  EXPECT_EQ(bar.LargeChange(), 999);
}

TEST(ScrollBarModel, StoredMinimums) {
  ScrollBarModel bar;
  // Zero or negative values are stored as 1.
  bar.SetSmallChange(0);
  EXPECT_EQ(bar.SmallChange(), 1);
  bar.SetScrollBarHead(-3);
  bar.SetTrackerHead(0);
  EXPECT_EQ(bar.ScrollBarHead(), 1);
  EXPECT_EQ(bar.TrackerHead(), 1);
}

TEST(ScrollBarModel, DragFollowsTheCursorInContentPixels) {
  ScrollBarModel bar = ListBar(1000);
  bar.SetPosition(100);
  const double unit = bar.UnitPixels();
  EXPECT_EQ(bar.DragTarget(100, 50, 50), 100);  // no movement
  // Cursor pixels are divided by about 0.403 pixels per content pixel: 40 pixels give 100 + 99.26,
  // which rounds to 199.
  EXPECT_EQ(bar.DragTarget(100, 50, 90), RoundHalfEven(100 + 40 / unit));
  EXPECT_EQ(bar.DragTarget(100, 50, 0), 0);  // never below 0
}

TEST(ScrollBarModel, ResizeKeepsTheEndInView) {
  ScrollBarModel bar = ListBar(1000);
  bar.SetPosition(597);
  // Max position becomes 1000 − 500 = 500, so 597 is pulled back to 500.
  bar.Resize(20, 500);  // taller: the end would leave a gap
  EXPECT_EQ(bar.Position(), 500);
  EXPECT_EQ(bar.Tracker().bottom, 500);
  bar.Resize(20, 403);  // shorter again: no gap, the position stays
  EXPECT_EQ(bar.Position(), 500);
}

TEST(WheelScroll, StepsAreWholeMultiplesOfSmallChange) {
  struct Case {
    int smallChange, delta, amount;
  };
  const Case cases[] = {{31, 120, 93},   {44, 120, 88}, {31, -120, -93},
                        {44, -120, -88}, {1, 120, 120}, {200, 120, 0}};
  // Whole multiples of SmallChange toward zero: 120 / 31 gives 3 steps (93), 120 / 200 gives none.
  for (const Case& c : cases) EXPECT_EQ(WheelScrollAmount(c.smallChange, c.delta), c.amount) << c.smallChange;
}

TEST(WheelScrollState, FollowsThePositionAndClampsOnceAtTheEnd) {
  WheelScrollState box;
  box.contentHeight = 1000;
  // The return is the old offset minus the new one, so moving the offset from 0 to 93 gives −93.
  EXPECT_EQ(box.Follow(93, 1000, 403), -93);
  EXPECT_EQ(box.contentOffset, 93);
  // Past the end: scrolled to Max - C once, then nothing more.
  EXPECT_EQ(box.Follow(700, 1000, 403), 93 - 597);
  EXPECT_TRUE(box.clamped);
  EXPECT_EQ(box.Follow(710, 1000, 403), 0);
  EXPECT_EQ(box.Follow(0, 1000, 403), 597);
  EXPECT_FALSE(box.clamped);
  EXPECT_EQ(box.contentOffset, 0);
}

}  // namespace
}  // namespace kestrova

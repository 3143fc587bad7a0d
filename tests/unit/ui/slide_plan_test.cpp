#include "ui/slide_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ui/dpi_scale.h"

namespace kestrova {
namespace {

std::vector<int> Steps(int from, const std::vector<int>& positions) {
  std::vector<int> steps;
  for (int x : positions) {
    steps.push_back(std::abs(x - from));
    from = x;
  }
  return steps;
}

TEST(SlidePlan, WizardPageForwardLeavesFasterAndFasterThenBouncesIn) {
  // The wizard's notebook: 761 wide, pages at 0.
  const SlidePlan plan = PlanSlide(0, 761, 761, SlideDirection::Left, true, kBaseDpi);
  const std::vector<int> out = Steps(0, plan.out);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0], 50);
  EXPECT_EQ(out[1], 53);
  EXPECT_EQ(out[2], 56);
  EXPECT_LT(plan.out.back() + 761, 0);                // gone past the left edge
  EXPECT_GE(plan.out[plan.out.size() - 2] + 761, 0);  // and not a step later than needed

  EXPECT_EQ(plan.enterFrom, 761);
  const std::vector<int> in = Steps(plan.enterFrom, plan.in);
  EXPECT_EQ(in[0], out.back());  // comes in at the speed it left with
  EXPECT_EQ(plan.in.back(), 0);
  EXPECT_LE(*std::min_element(plan.in.begin(), plan.in.end()), -25);  // overshoots by at least 25
  // Falling speed down to the base step, then 8 pixels per step.
  for (size_t i = 1; i < in.size() - 1; ++i) {
    if (in[i - 1] > 50)
      EXPECT_EQ(in[i], in[i - 1] - 3) << i;
    else
      EXPECT_EQ(in[i], 8) << i;
  }
}

TEST(SlidePlan, EndsExactlyInPlaceForEveryDirectionAndWidth) {
  struct Case {
    int rest, notebook, page;
    SlideDirection direction;
    bool bounce;
  };
  const Case cases[] = {
      {0, 761, 761, SlideDirection::Right, true}, {0, 761, 761, SlideDirection::Right, false},
      {0, 761, 761, SlideDirection::Left, false}, {0, 30, 30, SlideDirection::Left, true},
      {0, 30, 30, SlideDirection::Right, true},   {5, 400, 390, SlideDirection::Right, true},
      {5, 400, 390, SlideDirection::Left, true},  {0, 0, 0, SlideDirection::Left, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.notebook << (c.direction == SlideDirection::Left ? " left" : " right")
                 << (c.bounce ? " bounce" : ""));
    const SlidePlan plan = PlanSlide(c.rest, c.notebook, c.page, c.direction, c.bounce, kBaseDpi);
    EXPECT_LE(plan.out.size(), static_cast<size_t>(c.notebook / 50 + 2));
    ASSERT_FALSE(plan.in.empty());
    EXPECT_EQ(plan.in.back(), c.rest);
    EXPECT_LT(plan.in.size(), 200u);
    const bool right = c.direction == SlideDirection::Right;
    EXPECT_EQ(plan.enterFrom, right ? -c.page : c.notebook);
    const int furthest = right ? *std::max_element(plan.in.begin(), plan.in.end())
                               : *std::min_element(plan.in.begin(), plan.in.end());
    if (c.bounce)
      EXPECT_GE(std::abs(furthest - c.rest), 25);
    else
      EXPECT_EQ(furthest, c.rest);  // without bounce the page never passes its place
  }
}

// At 200 % every place and step is twice the 100 % one: the same number of steps, the same look. At
// 150 % the steps are the scaled ones, and the page still ends in its place.
TEST(SlidePlan, StepsScaleWithTheDpi) {
  for (SlideDirection direction : {SlideDirection::Left, SlideDirection::Right}) {
    const SlidePlan plain = PlanSlide(0, 761, 761, direction, true, kBaseDpi);
    const SlidePlan doubled = PlanSlide(0, 1522, 1522, direction, true, 192);
    auto twice = [](std::vector<int> v) {
      for (int& x : v) x *= 2;
      return v;
    };
    EXPECT_EQ(doubled.out, twice(plain.out));
    EXPECT_EQ(doubled.in, twice(plain.in));
    EXPECT_EQ(doubled.enterFrom, 2 * plain.enterFrom);
  }
  const SlidePlan wider = PlanSlide(0, 1142, 1142, SlideDirection::Left, true, 144);
  const std::vector<int> out = Steps(0, wider.out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], 75);
  EXPECT_EQ(out[1], 80);
  EXPECT_EQ(wider.in.back(), 0);
  EXPECT_LE(*std::min_element(wider.in.begin(), wider.in.end()), -37);
  EXPECT_EQ(Steps(wider.enterFrom, wider.in)[wider.in.size() - 2], 12);  // settles at 8 x 1.5
}

}  // namespace
}  // namespace kestrova

#include "ui/form_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrova {
namespace {

// The Settings window's stops as placed: three check pictures, the interval and language lists with
// the slightly lower "Other languages" link beside the latter, the suggestion link, the ignore list and
// the Close button; given out of order.
TEST(ReadingOrder, GoesLineByLineAndLeftToRightWithinALine) {
  const std::vector<StopRect> stops = {
      {482, 451, 598, 476},  // 0 Close
      {449, 164, 595, 180},  // 1 Other languages (3 px below the list's top)
      {9, 69, 29, 89},       // 2 second check
      {219, 161, 440, 182},  // 3 language list
      {9, 44, 29, 64},       // 4 first check
      {12, 288, 598, 445},   // 5 ignore list
      {219, 129, 440, 150},  // 6 interval list
      {12, 226, 594, 242},   // 7 suggestion link
      {9, 93, 29, 113},      // 8 third check
  };
  EXPECT_EQ(ReadingOrder(stops), (std::vector<std::size_t>{4, 2, 8, 6, 3, 1, 7, 5, 0}));
}

TEST(ReadingOrder, AControlStartingBelowTheMiddleOfTheLineStartsTheNextLine) {
  // The second starts exactly at the first's middle: a line of its own, even though it lies left.
  const std::vector<StopRect> stops = {{100, 0, 120, 20}, {0, 10, 20, 30}, {50, 9, 70, 29}};
  EXPECT_EQ(ReadingOrder(stops), (std::vector<std::size_t>{2, 0, 1}));
  EXPECT_TRUE(ReadingOrder({}).empty());
}

TEST(NextInCycle, WrapsBothWaysAndStartsAtAnEndFromOutside) {
  const struct {
    int count, current;
    bool backwards;
    int next;
  } cases[] = {
      {3, 0, false, 1}, {3, 2, false, 0}, {3, 0, true, 2},  {3, 1, true, 0}, {3, -1, false, 0},
      {3, -1, true, 2}, {3, 7, false, 0}, {1, 0, false, 0}, {1, 0, true, 0}, {0, -1, false, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextInCycle(c.count, c.current, c.backwards), c.next)
        << c.count << " " << c.current << " " << c.backwards;
}

TEST(ActionForKey, FollowsTheFocusedKind) {
  using A = FormKeyAction;
  using K = StopKind;
  const struct {
    unsigned key;
    bool shift;
    K kind;
    A action;
  } cases[] = {
      {kKeyTab, false, K::Edit, A::Next},       {kKeyTab, true, K::List, A::Previous},
      {kKeyTab, false, K::Other, A::Next},      {kKeyEscape, false, K::Button, A::Cancel},
      {kKeyEscape, false, K::List, A::Cancel},  {kKeyReturn, false, K::Button, A::Press},
      {kKeyReturn, false, K::Link, A::Press},   {kKeyReturn, false, K::Check, A::Default},
      {kKeyReturn, false, K::Edit, A::Default}, {kKeyReturn, false, K::Other, A::Default},
      {kKeySpace, false, K::Button, A::Press},  {kKeySpace, false, K::Check, A::Toggle},
      {kKeySpace, false, K::Edit, A::None},     {kKeySpace, false, K::List, A::None},
      {kKeyDown, false, K::List, A::None},      {kKeyUp, false, K::Edit, A::None},
      {kKeyRight, false, K::Button, A::Next},   {kKeyDown, false, K::Check, A::Next},
      {kKeyLeft, false, K::Link, A::Previous},  {kKeyUp, false, K::Button, A::Previous},
      {kKeyLeft, false, K::Other, A::None},     {'A', false, K::Button, A::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ActionForKey(c.key, c.shift, c.kind), c.action)
        << c.key << " " << c.shift << " " << static_cast<int>(c.kind);
}

}  // namespace
}  // namespace kestrova

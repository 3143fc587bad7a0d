#pragma once
// The wizard's page change as a list of page positions: the page shown leaves with growing speed, the
// next one comes in with falling speed, overshoots its place and settles back.

#include <vector>

namespace kestrova {

// Right: the pages move to the right (going back); Left: going forward.
enum class SlideDirection { Right, Left };

inline constexpr int kSlideBaseStep = 50;  // pixels at 96 DPI, like the speed-up (3) and the settling step
inline constexpr unsigned kSlideStepMs = 20;

struct SlidePlan {
  std::vector<int> out;  // lefts of the leaving page, a wait after each
  int enterFrom = 0;     // where the arriving page is put, just outside the notebook
  std::vector<int> in;   // lefts of the arriving page, a wait after each but the last (its place)
};

// `rest` is the left of the page shown (the place both pages have at rest); places and widths are in
// pixels at `dpi`, and so are the steps: a page change takes as many steps at every DPI.
SlidePlan PlanSlide(int rest, int notebookWidth, int pageWidth, SlideDirection direction, bool bounce,
                    int dpi);

}  // namespace kestrova

/*
 * Builds the wizard slide as two lists of lefts. The leaving page moves by a step that grows by
 * the scaled speed-up each time, until it is wholly outside the notebook. The arriving page starts
 * just outside the other edge and keeps that last, large step, then slows down. With bounce it
 * first runs past its place by half a base step before turning back.
 */
#include "ui/slide_plan.h"

#include "ui/dpi_scale.h"

namespace kestrova {

SlidePlan PlanSlide(int rest, int notebookWidth, int pageWidth, SlideDirection direction, bool bounce,
                    int dpi) {
  SlidePlan plan;
  const int base = Scaled(kSlideBaseStep, dpi);
  const int speedUp = Scaled(3, dpi);
  const int settling = Scaled(kSlideBaseStep / 7 + 1, dpi);
  int step = base;

  int left = rest;
  // Caps the leaving steps; with base 50 and a notebook 500 wide this is at most 12 lefts, and the
  // growing step ends the loop earlier.
  for (int i = 0; i < notebookWidth / base + 2; ++i) {
    const bool right = direction == SlideDirection::Right;
    const int x = right ? left + step : left - step;
    plan.out.push_back(x);
    left = x;
    if (right ? x > notebookWidth : x + pageWidth < 0) break;
    step += speedUp;
  }

  plan.enterFrom = direction == SlideDirection::Right ? -pageWidth : notebookWidth;
  left = plan.enterFrom;
  SlideDirection moving = direction;
  for (;;) {
    const bool right = moving == SlideDirection::Right;
    const int x = right ? left + step : left - step;
    if (moving == direction && bounce) {
      // Once past its place by half a step, the page turns back.
      if (right ? x >= rest + base / 2 : x <= rest - base / 2)
        moving = right ? SlideDirection::Left : SlideDirection::Right;
    } else if (right ? x >= rest : x <= rest) {
      plan.in.push_back(rest);
      break;
    }
    plan.in.push_back(x);
    left = x;
    // The step shrinks by the speed-up until it is no more than base. After that it is the
    // settling step, which is 50 / 7 + 1 = 8 before scaling, so the last moves are small.
    step = step > base ? step - speedUp : settling;
  }
  return plan;
}

}  // namespace kestrova

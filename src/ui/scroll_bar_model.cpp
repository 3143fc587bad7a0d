/*
 * Does the scroll bar's arithmetic without windows. Each setter that affects the layout calls
 * Recompute, which derives maxPosition, the tracker length, the pixels per position unit and the
 * tracker rectangle. PartAt, StepTarget and DragTarget read that cached geometry. SetPosition is
 * the setter that fires onChange. WheelScrollState tracks how a scrolled box follows the bar's
 * position and stops once at the content's end.
 */
#include "ui/scroll_bar_model.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

int RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0 because floor -1 is
  // odd.
  if (fraction > 0.5) return static_cast<int>(floor) + 1;
  if (fraction < 0.5) return static_cast<int>(floor);
  const int low = static_cast<int>(floor);
  return (low % 2 == 0) ? low : low + 1;
}

int WheelScrollAmount(int smallChange, int delta) {
  if (smallChange == 0) return 0;
  // Integer division drops the remainder: 31 and 120 give 31 * 3 = 93, and a delta smaller than
  // smallChange gives 0.
  return smallChange * (delta / smallChange);
}

ScrollBarModel::ScrollBarModel() { Recompute(); }

void ScrollBarModel::SetMax(int value) {
  max_ = value;
  Recompute();
}

void ScrollBarModel::SetPosition(int value) {
  // An unchanged value returns before clamping, so no onChange fires.
  if (value == position_) return;
  // A content shorter than the bar makes maxPosition negative; a position never goes below 0.
  const int upper = std::max(maxPosition_, 0);
  const int clamped = value < 0 ? 0 : (value > upper ? upper : value);
  if (clamped == position_) return;
  position_ = clamped;
  Recompute();
  if (onChange) onChange();
}

void ScrollBarModel::SetSmallChange(int value) { smallChange_ = value == 0 ? 1 : value; }

void ScrollBarModel::SetLargeChange(int value) {
  if (value >= 0 && value <= max_ - 1) largeChange_ = value;
}

void ScrollBarModel::SetScrollBarHead(int value) {
  scrollBarHead_ = std::max(value, 1);
  Recompute();
}

void ScrollBarModel::SetTrackerHead(int value) {
  trackerHead_ = std::max(value, 1);
  Recompute();
}

void ScrollBarModel::SetHasArrows(bool value) {
  hasArrows_ = value;
  Recompute();
}

void ScrollBarModel::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // The page may not run past the end: with max 100, height 60 and position 50, the position
  // becomes 40.
  if (position_ + height_ >= max_ && height_ < max_) {
    position_ = max_ - height_;
  }
  Recompute();
  // A negative top comes only from a negative position, which is then reset to 0.
  if (tracker_.top < 0) {
    position_ = 0;
    Recompute();
  }
}

void ScrollBarModel::Recompute() {
  const int h = height_;
  const int arrows = hasArrows_ ? 2 * scrollBarHead_ : 0;
  maxPosition_ = max_ - h;
  // share is the visible percentage of the content; a max of 0 or less counts as all visible.
  const double share = max_ <= 0 ? 100.0 : h * 100.0 / max_;
  if (share >= 100.0) {
    trackerLength_ = 0;
  } else {
    // Height 200, max 1000, no arrows and tracker head 10 give share 20 and length max(40, 20) =
    // 40.
    trackerLength_ = std::max(share * (h - arrows) / 100.0, 2.0 * trackerHead_);
  }
  // With nothing to scroll the scale is undefined; 0 keeps the tracker at the top.
  unitPixels_ = maxPosition_ > 0 ? (h - arrows - trackerLength_) / maxPosition_ : 0.0;
  // Position 400 then gives a top of 80 and a bottom of 120, shifted down by scrollBarHead when
  // arrows are shown.
  const int top = RoundHalfEven(position_ * unitPixels_) + (hasArrows_ ? scrollBarHead_ : 0);
  tracker_ = {0, top, width_, top + RoundHalfEven(trackerLength_)};
}

ScrollPart ScrollBarModel::PartAt(int y) const {
  // The tracker's edges count as part of it. The arrows are the first and last scrollBarHead
  // pixels, and only when arrows are shown.
  if (y >= tracker_.top && y <= tracker_.bottom) return ScrollPart::Tracker;
  if (y > tracker_.bottom) {
    return (hasArrows_ && y > height_ - scrollBarHead_) ? ScrollPart::BottomArrow : ScrollPart::TrackBelow;
  }
  return (hasArrows_ && y <= scrollBarHead_) ? ScrollPart::TopArrow : ScrollPart::TrackAbove;
}

int ScrollBarModel::StepTarget(ScrollPart part) const {
  // The targets can fall outside 0..maxPosition; SetPosition clamps a value given to it.
  switch (part) {
    case ScrollPart::TopArrow:
      return position_ - smallChange_;
    case ScrollPart::TrackAbove:
      return position_ - PageSize();
    case ScrollPart::BottomArrow:
      return position_ + smallChange_;
    case ScrollPart::TrackBelow:
      return position_ + PageSize();
    default:
      return position_;
  }
}

int ScrollBarModel::DragTarget(int pressedPosition, int pressedY, int y) const {
  // With 0 pixels per unit there is nothing to scroll, and the test also keeps the division below
  // from dividing by zero.
  if (y == pressedY || unitPixels_ <= 0) return position_;
  // Pixels become positions: at 0.2 pixels per unit, a drag 10 pixels down from position 400 gives
  // 450. Only the lower bound is applied here.
  return std::max(0, RoundHalfEven(pressedPosition - (pressedY - y) / unitPixels_));
}

int WheelScrollState::Follow(int position, int max, int clientHeight) {
  const int old = contentOffset;
  // Past the content's end the offset is clamped to max - clientHeight once. Later calls answer 0
  // until the position comes back in range.
  if (contentHeight - clientHeight < position) {
    if (clamped) return 0;
    clamped = true;
    contentOffset = max - clientHeight;
  } else {
    clamped = false;
    contentOffset = position;
  }
  // Old minus new: scrolling toward the end gives a negative amount, which moves the contents up.
  return old - contentOffset;
}

}  // namespace kestrova

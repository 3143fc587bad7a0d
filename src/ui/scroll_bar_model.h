#pragma once
// The arithmetic of the skinned scroll bar: properties with their storage rules, the tracker geometry,
// the part under a point, steps, dragging and the resize rule. No drawing, no windows.

#include <functional>

namespace kestrova {

enum class ScrollPart {
  None = 0,
  TopArrow = 1,
  TrackAbove = 2,
  BottomArrow = 3,
  TrackBelow = 4,
  Tracker = 5
};

struct TrackerRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return bottom <= top || right <= left; }
};

// Rounds halves to the even neighbour, as the bar's geometry does.
int RoundHalfEven(double value);

// A wheel message of `delta` moves a box by whole multiples of `smallChange`: 31 and 120 give 93.
int WheelScrollAmount(int smallChange, int delta);

class ScrollBarModel {
 public:
  ScrollBarModel();

  // Called after every change of Position (the control paints, notifies and scrolls its box there).
  std::function<void()> onChange;

  int Max() const { return max_; }
  int Position() const { return position_; }
  int SmallChange() const { return smallChange_; }
  int LargeChange() const { return largeChange_; }
  int ScrollBarHead() const { return scrollBarHead_; }
  int TrackerHead() const { return trackerHead_; }
  bool HasArrows() const { return hasArrows_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  void SetMax(int value);
  // Clamps into 0..maxPosition; setting the current value does nothing.
  void SetPosition(int value);
  void SetSmallChange(int value);    // 0 is stored as 1
  void SetLargeChange(int value);    // only 0..Max-1 accepted; others leave it unchanged
  void SetScrollBarHead(int value);  // below 1 stored as 1
  void SetTrackerHead(int value);    // below 1 stored as 1
  void SetHasArrows(bool value);
  // A new size; keeps the tracker inside the track as the bar grows.
  void Resize(int width, int height);

  int MaxPosition() const { return maxPosition_; }
  double TrackerLength() const { return trackerLength_; }
  double UnitPixels() const { return unitPixels_; }
  const TrackerRect& Tracker() const { return tracker_; }
  int PageSize() const { return largeChange_ == -1 ? height_ : largeChange_; }

  ScrollPart PartAt(int y) const;
  // The Position one step of `part` leads to.
  int StepTarget(ScrollPart part) const;
  // The Position of a drag that started at `pressedY` with `pressedPosition` and is now at `y`;
  // answers the current Position when nothing moves.
  int DragTarget(int pressedPosition, int pressedY, int y) const;

 private:
  void Recompute();

  int max_ = 100;
  int position_ = 0;
  int smallChange_ = 1;
  int largeChange_ = -1;
  int scrollBarHead_ = 0;
  int trackerHead_ = 10;
  bool hasArrows_ = false;
  int width_ = 0;
  int height_ = 0;

  int maxPosition_ = 0;
  double trackerLength_ = 0;
  double unitPixels_ = 0;
  TrackerRect tracker_;
};

// The box side of the coupling: how far the content is scrolled, and whether it sits clamped at its end.
struct WheelScrollState {
  int contentHeight = 0;
  int contentOffset = 0;
  bool clamped = false;

  // After the bar's Position changed: the amount the box's window contents must be scrolled by
  // (positive moves them down), or 0 when nothing moves.
  int Follow(int position, int max, int clientHeight);
};

}  // namespace kestrova

#pragma once
// The skinned scroll bar: a track and a tracker cut from two 32-bit pictures, blended over the pixels of
// the window behind it, and coupled to a scroll box whose content it scrolls. The pieces are cut from the
// pictures at the bar's size for its DPI, so each comes from the drawing that suits that DPI.

#include <windows.h>

#include <array>
#include <functional>
#include <optional>

#include "ui/gdi_win.h"
#include "ui/scalable_picture.h"
#include "ui/scroll_bar_model.h"
#include "ui/timer_ex_win.h"
#include "ui/window_win.h"

namespace kestrova {

class TAdvScrollBar;
class TWheelTeScrollBox;

// Couples one bar to one box: the content height the windows keep while they place rows, and how far
// the box's content is scrolled. Lives and dies with its bar.
struct TWheelScrollObject {
  TAdvScrollBar* bar = nullptr;
  TWheelTeScrollBox* box = nullptr;
  WheelScrollState state;
};

class TAdvScrollBar : public Window {
 public:
  TAdvScrollBar();
  ~TAdvScrollBar() override;

  bool Create(HWND parent, int left, int top, int width, int height);

  ScrollBarModel& Model() { return model_; }
  const ScrollBarModel& Model() const { return model_; }
  int Position() const { return model_.Position(); }
  void SetPosition(int value) { model_.SetPosition(value); }
  void SetMax(int value);
  // The heads' lengths in the pictures, at 96 DPI; drawn and hit-tested scaled.
  void SetScrollBarHead(int value);
  void SetTrackerHead(int value);
  // A picture that is not 32 bits per pixel (`alpha` false) gives no pieces: the fallback is drawn.
  void SetScrollBarBitmap(const ScalablePicture& picture, bool alpha = true);
  void SetTrackerBitmap(const ScalablePicture& picture, bool alpha = true);
  void SetBackdrop(HWND backdrop);
  void SetScrollBox(TWheelTeScrollBox* box);

  TWheelScrollObject& Coupling() { return coupling_; }
  ScrollPart HitPart() const { return hitPart_; }
  bool HasPieces() const { return trackPieces_.has_value() && trackerPieces_.has_value(); }

  std::function<void()> OnChange;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;

 private:
  using Pieces = std::array<UniqueBitmap, 3>;
  struct CutPicture {
    Pieces bitmaps;
    std::array<int, 3> heights{};
    int width = 0;
  };

  void PositionChanged();
  void DropBackground();
  void DropPieces();
  void CaptureBackground();
  void CutPieces();
  void DrawFallback(HDC dc);
  void Step();
  void RepeatTick();
  ScrollPart PartUnderCursor() const;

  ScrollBarModel model_;
  int designScrollBarHead_ = 0, designTrackerHead_ = 10;
  TWheelScrollObject coupling_;
  ScalablePicture trackPicture_, trackerPicture_;
  bool trackAlpha_ = false, trackerAlpha_ = false;
  HWND backdrop_ = nullptr;
  UniqueBitmap background_;
  std::optional<CutPicture> trackPieces_, trackerPieces_;
  ScrollPart hitPart_ = ScrollPart::None;
  int repeatCounter_ = 0;
  int pressedY_ = 0;
  int pressedPosition_ = 0;
  TTimerEx repeat_;
};

}  // namespace kestrova

/*
 * A custom-drawn vertical scroll bar. It keeps position and geometry in model_ and draws track and
 * tracker from alpha pictures, each cut into head, body and tail, over a captured copy of its
 * backdrop. A press steps the position or starts a tracker drag, and a 20 ms timer repeats steps
 * while the button is held. The model's change callback repaints at once, calls OnChange and,
 * through coupling_, scrolls a coupled TWheelTeScrollBox by the pixel difference. Cached pieces
 * and background are dropped when size, DPI, pictures or backdrop change, and the next paint
 * rebuilds them.
 */
#include "ui/adv_scroll_bar_win.h"

#include <windowsx.h>

#include "ui/backdrop_win.h"
#include "ui/picture_win.h"
#include "ui/wheel_scroll_box_win.h"

namespace kestrova {

// The coupling points back at this bar for the box's use. The repeat timer starts disabled and
// only a press enables it.
TAdvScrollBar::TAdvScrollBar() {
  coupling_.bar = this;
  model_.onChange = [this] { PositionChanged(); };
  repeat_.SetEnabled(false);
  repeat_.SetInterval(20);
  repeat_.SetOnTimer([this] { RepeatTick(); });
}

// Uncoupling here leaves the box without a pointer to this destroyed bar.
TAdvScrollBar::~TAdvScrollBar() {
  if (coupling_.box) coupling_.box->Uncouple();
}

bool TAdvScrollBar::Create(HWND parent, int left, int top, int width, int height) {
  WindowSpec desc = WindowSpec::Child("TAdvScrollBar", parent, left, top, width, height);
  if (!CreateWindowFor(desc)) return false;
  // The model learns the client size before DpiChanged scales the heads.
  model_.Resize(ClientWidth(), ClientHeight());
  DpiChanged();
  return true;
}

void TAdvScrollBar::DpiChanged() {
  // A scroll-bar head of 0 or less is left as the model has it, while the tracker head is always
  // scaled.
  if (designScrollBarHead_ > 0) model_.SetScrollBarHead(Scale(designScrollBarHead_));
  model_.SetTrackerHead(Scale(designTrackerHead_));
  DropPieces();
  DropBackground();
}

void TAdvScrollBar::SetMax(int value) {
  model_.SetMax(value);
  Invalidate();
}

void TAdvScrollBar::SetScrollBarHead(int value) {
  designScrollBarHead_ = value;
  model_.SetScrollBarHead(Scale(value));
  DropPieces();
}

void TAdvScrollBar::SetTrackerHead(int value) {
  designTrackerHead_ = value;
  model_.SetTrackerHead(Scale(value));
  DropPieces();
}

void TAdvScrollBar::SetScrollBarBitmap(const ScalablePicture& picture, bool alpha) {
  trackPicture_ = picture;
  trackAlpha_ = alpha;
  DropPieces();
  DropBackground();
}

void TAdvScrollBar::SetTrackerBitmap(const ScalablePicture& picture, bool alpha) {
  trackerPicture_ = picture;
  trackerAlpha_ = alpha;
  DropPieces();
  DropBackground();
}

void TAdvScrollBar::SetBackdrop(HWND backdrop) {
  backdrop_ = backdrop;
  DropBackground();
}

void TAdvScrollBar::SetScrollBox(TWheelTeScrollBox* box) {
  if (coupling_.box) coupling_.box->Uncouple();
  coupling_.box = box;
  if (box) box->Couple(&coupling_);
}

void TAdvScrollBar::PositionChanged() {
  if (hwnd()) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    UpdateWindow(hwnd());
  }
  if (OnChange) OnChange();
  if (TWheelTeScrollBox* box = coupling_.box) {
    // Follow turns the new position into a pixel delta for the box's client height, and 0 means
    // nothing to scroll.
    const int dy = coupling_.state.Follow(model_.Position(), model_.Max(), box->ClientHeight());
    if (dy != 0) box->ScrollContents(dy);
  }
}

void TAdvScrollBar::DropBackground() {
  background_.reset();
  if (hwnd()) Invalidate();
}

void TAdvScrollBar::DropPieces() {
  trackPieces_.reset();
  trackerPieces_.reset();
  if (hwnd()) Invalidate();
}

void TAdvScrollBar::CaptureBackground() {
  const int w = model_.Width(), h = model_.Height();
  // Without a backdrop, or with an empty size, no background is made and Paint draws the fallback.
  if (!backdrop_ || w <= 0 || h <= 0) return;
  background_ = CreateDib(CaptureBackdrop(backdrop_, hwnd(), w, h), false);
}

void TAdvScrollBar::CutPieces() {
  // Each picture is taken at the bar's width and its own height scaled, from the drawing for the DPI,
  // and cut at the scaled head: the heads are drawn unstretched, the bodies only along the bar.
  auto cut = [this](const ScalablePicture& picture, bool alpha, int head) -> std::optional<CutPicture> {
    // Only alpha pictures are cut. An empty picture, or one without alpha, leaves the pieces unset
    // and the bar draws its fallback.
    if (!alpha || picture.Empty()) return std::nullopt;
    auto pieces = CutVerticalPieces(picture.Sized(model_.Width(), Scale(picture.Height())), Scale(head));
    if (!pieces) return std::nullopt;
    CutPicture out;
    out.width = model_.Width();
    // The three pieces are head, body and tail, top to bottom.
    for (std::size_t i = 0; i < 3; ++i) {
      out.heights[i] = (*pieces)[i].height;
      out.bitmaps[i] = CreateDib((*pieces)[i], false);  // already premultiplied
    }
    return out;
  };
  if (!trackPieces_) trackPieces_ = cut(trackPicture_, trackAlpha_, designScrollBarHead_);
  if (!trackerPieces_) trackerPieces_ = cut(trackerPicture_, trackerAlpha_, designTrackerHead_);
}

void TAdvScrollBar::DrawFallback(HDC dc) {
  const int w = model_.Width(), h = model_.Height();
  FillSolid(dc, RECT{0, 0, w, h}, RGB(255, 255, 255));
  FrameSolid(dc, RECT{0, 0, w, h}, RGB(160, 160, 160));
  const TrackerRect& t = model_.Tracker();
  // The tracker is filled only when it lies wholly inside the bar.
  if (t.bottom <= h && !t.Empty()) FillSolid(dc, RECT{t.left, t.top, t.right, t.bottom}, RGB(255, 0, 0));
}

void TAdvScrollBar::Paint(HDC dc) {
  // The background comes first: pieces are blended over it and have nothing to blend onto without
  // it.
  if (!background_) CaptureBackground();
  if (!background_) {
    DrawFallback(dc);
    return;
  }
  CutPieces();
  if (!HasPieces()) {
    DrawFallback(dc);
    return;
  }
  const int w = model_.Width(), h = model_.Height();
  {
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), background_.get());
    BitBlt(dc, 0, 0, w, h, memory.get(), 0, 0, SRCCOPY);
  }
  const CutPicture& track = *trackPieces_;
  const int head = model_.ScrollBarHead();
  // With head 10 and height 100, the head fills 0..10, the stretched body 10..90 and the tail
  // 90..100.
  BlendBitmap(dc, track.bitmaps[0].get(), track.width, track.heights[0], RECT{0, 0, w, head});
  BlendBitmap(dc, track.bitmaps[1].get(), track.width, track.heights[1], RECT{0, head, w, h - head});
  BlendBitmap(dc, track.bitmaps[2].get(), track.width, track.heights[2], RECT{0, h - head, w, h});

  const TrackerRect& t = model_.Tracker();
  if (t.Empty()) return;
  const CutPicture& tracker = *trackerPieces_;
  const int th = model_.TrackerHead();
  BlendBitmap(dc, tracker.bitmaps[0].get(), tracker.width, tracker.heights[0], RECT{0, t.top, w, t.top + th});
  int next = t.top + th;
  // The body is drawn only when the tracker is longer than both heads together, as with head 8 and
  // length 30, where the body spans top+8..bottom-8. Otherwise the tail follows the head directly.
  if (2 * th < model_.TrackerLength()) {
    BlendBitmap(dc, tracker.bitmaps[1].get(), tracker.width, tracker.heights[1],
                RECT{0, next, w, t.bottom - th});
    next = t.bottom - th;
  }
  BlendBitmap(dc, tracker.bitmaps[2].get(), tracker.width, tracker.heights[2], RECT{0, next, w, next + th});
}

ScrollPart TAdvScrollBar::PartUnderCursor() const {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hwnd(), &p);
  return model_.PartAt(p.y);
}

void TAdvScrollBar::Step() {
  // A step applies only while the cursor stays over the part first pressed, so holding on the
  // track stops once the tracker arrives under the cursor.
  if (PartUnderCursor() != hitPart_) return;
  model_.SetPosition(model_.StepTarget(hitPart_));
}

void TAdvScrollBar::RepeatTick() {
  // The button is polled because the release may happen outside the window. With swapped buttons,
  // the primary button is the physical right one.
  if (!(GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000)) {
    hitPart_ = ScrollPart::None;
    repeat_.SetEnabled(false);
    return;
  }
  // A tracker drag moves with mouse messages, not with the timer.
  if (hitPart_ == ScrollPart::Tracker) return;
  // The counter set to 4 makes four ticks pass idle, so the timer steps on every fifth tick, about
  // every 100 ms at 20 ms.
  if (repeatCounter_ > 0) {
    --repeatCounter_;
  } else {
    Step();
    repeatCounter_ = 4;
  }
}

LRESULT TAdvScrollBar::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN: {
      const int y = GET_Y_LPARAM(lParam);
      // Capture keeps moves and the release coming while the cursor is outside the bar.
      SetCapture(hwnd());
      pressedY_ = y;
      hitPart_ = model_.PartAt(y);
      if (hitPart_ == ScrollPart::Tracker) {
        pressedPosition_ = model_.Position();
      } else {
        Step();
      }
      repeatCounter_ = 4;
      repeat_.SetEnabled(true);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (hitPart_ == ScrollPart::Tracker) {
        const int y = GET_Y_LPARAM(lParam);
        // DragTarget works from the position and y at the press, not from the last move, so a drag
        // does not drift.
        if (y != pressedY_) model_.SetPosition(model_.DragTarget(pressedPosition_, pressedY_, y));
      }
      return 0;
    case WM_LBUTTONUP:
      hitPart_ = ScrollPart::None;
      repeat_.SetEnabled(false);
      if (GetCapture() == hwnd()) ReleaseCapture();
      return 0;
    case WM_SIZE:
      // WM_SIZE carries the new client width and height in the low and high words.
      model_.Resize(LOWORD(lParam), HIWORD(lParam));
      DropPieces();
      DropBackground();
      return 0;
    case WM_SHOWWINDOW:
      // When the window is shown, the background is dropped so the next paint captures the
      // backdrop afresh, and the message still reaches the default procedure.
      if (wParam) DropBackground();
      break;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace kestrova

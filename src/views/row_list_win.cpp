/*
 * Implements a list whose rows are painted rather than made of child windows, on top of a
 * wheel-scrolled box. A RowListModel holds the row count, hover, focus and the DPI-scaled row
 * height, and this class turns mouse, keyboard and focus messages into model changes followed by
 * per-row invalidation. The scroll state lives in the coupled TWheelScrollObject from Coupling(),
 * and every geometry call reads it through Offset(). ResetRows and DpiChanged both go through
 * RestartScrolling, so a new row set or DPI starts from a matching scroll range. Paint draws
 * either the empty-list message or, through the derived class, only the rows in view.
 */
#include "views/row_list_win.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/adv_scroll_bar_win.h"

namespace kestrova {

namespace {
// Grey used only for the empty-list message text in Paint.
constexpr COLORREF kMessageColour = RGB(124, 124, 124);
// The message row's text box (its panel at 5, 6 with the label at 88, 8, 513 x 49).
constexpr RECT kMessageBox{5 + 88, 6 + 8, 5 + 88 + 513, 6 + 8 + 49};
}  // namespace

// The model takes its DPI only once the window exists; if creation fails the model keeps its
// earlier DPI.
bool TRowList::Create(HWND parent, int left, int top, int width, int height) {
  WindowSpec desc = WindowSpec::Child("TRowList", parent, left, top, width, height, WS_TABSTOP);
  if (!CreateWindowFor(desc)) return false;
  model_.SetDpi(Dpi());
  return true;
}

void TRowList::DpiChanged() {
  // The same first row stays at the top.
  const int firstRow = Offset() / model_.RowHeight();
  model_.SetDpi(Dpi());
  // Dropped so that MessageFont builds a new font at the new DPI on its next call.
  messageFont_.reset();
  if (TWheelScrollObject* coupling = RestartScrolling()) {
    // RestartScrolling has put the list back at 0 with the new range, so the bar is moved to the
    // same row counted in new row heights.
    if (coupling->bar) coupling->bar->SetPosition(firstRow * model_.RowHeight());
  }
  Invalidate();
}

RECT TRowList::MessageRect() const {
  // Scaled works on left, top, width and height, so the box's edges become a size before scaling
  // and edges again after it.
  const DesignRect box =
      Scaled(DesignRect{kMessageBox.left, kMessageBox.top, kMessageBox.right - kMessageBox.left,
                        kMessageBox.bottom - kMessageBox.top},
             Dpi());
  // The text stays clear of the list's right edge.
  return RECT{box.left, box.top, std::min(box.left + box.width, ClientWidth() - Scale(5)),
              box.top + box.height};
}

int TRowList::Offset() const {
  const TWheelScrollObject* coupling = Coupling();
  // With no coupled scroller the list counts as unscrolled.
  return coupling ? coupling->state.contentOffset : 0;
}

void TRowList::ResetRows(int count, const std::string& message) {
  // Lets a click handler notice that the rows were replaced while it ran (see WM_LBUTTONDOWN).
  ++generation_;
  model_.Reset(count);
  message_ = message;
  RestartScrolling();
  Invalidate();
}

TWheelScrollObject* TRowList::RestartScrolling() {
  TWheelScrollObject* coupling = Coupling();
  if (!coupling) return nullptr;
  // The content height is set before UpdateScrollRange so the range matches the new rows; the bar
  // and the offset are both zeroed and the clamp flag cleared.
  coupling->state.contentHeight = model_.ContentHeight();
  if (coupling->bar) coupling->bar->SetPosition(0);
  coupling->state.contentOffset = 0;
  coupling->state.clamped = false;
  UpdateScrollRange(*coupling);
  return coupling;
}

void TRowList::InvalidateRow(int row) {
  RECT rect = RowRect(row);
  InvalidateRect(hwnd(), &rect, FALSE);
}

RECT TRowList::RowRect(int row) {
  // Content y minus the scroll offset: row 3 with rows 31 high and offset 40 spans y 53 to 84;
  // rows above the view get negative tops.
  const int top = row * model_.RowHeight() - Offset();
  return RECT{0, top, ClientWidth(), top + model_.RowHeight()};
}

int TRowList::RowAtClientPoint(POINT point) {
  return model_.RowAt(point.x, point.y, ClientWidth(), ClientHeight(), Offset());
}

void TRowList::FocusRow(int row) {
  const int old = model_.Focus();
  model_.SetFocus(row);
  // The old row is repainted to remove its frame; an out-of-range row clears the focus and
  // ShowFocusRow then does nothing.
  if (old >= 0) InvalidateRow(old);
  ShowFocusRow();
}

void TRowList::EnterByTab(bool backwards) {
  if (model_.Count() == 0) return;
  // A row that already has the focus keeps it; otherwise the derived class's first row, which
  // SetFocus turns into -1 when it is out of range.
  if (model_.Focus() < 0) model_.SetFocus(FirstTabRow());
  RowEnteredByTab(backwards);
  ShowFocusRow();
}

void TRowList::ClearHover() { SetHoveredRow(-1); }

void TRowList::SetFocusCue(bool shown) {
  if (focusCue_ == shown) return;
  focusCue_ = shown;
  if (model_.Focus() >= 0) InvalidateRow(model_.Focus());
}

bool TRowList::ShowsFocusCue() const {
  // All four must hold: cue enabled, window created, window holding the keyboard focus, and a
  // focused row.
  return focusCue_ && hwnd() && GetFocus() == hwnd() && model_.Focus() >= 0;
}

void TRowList::SetMessageClick(std::function<void()> onClick) {
  onMessageClick_ = std::move(onClick);
  // Only an empty list draws the message, whose underline depends on the handler.
  if (model_.Count() == 0) Invalidate();
}

HFONT TRowList::MessageFont() {
  // Underlined only while the message takes a click.
  const bool underlined = onMessageClick_ != nullptr;
  // Rebuilt when a handler is set or cleared (the underline changes) or after DpiChanged dropped
  // the font.
  if (!messageFont_ || messageUnderlined_ != underlined) {
    messageFont_ = MakeFont({"Tahoma", 13, true, false, underlined}, Dpi());
    messageUnderlined_ = underlined;
  }
  return messageFont_.get();
}

std::vector<DrawnText> TRowList::DrawnTexts() {
  // A list with rows, or an empty list with no message, reports nothing here.
  if (model_.Count() != 0 || message_.empty()) return {};
  // The message wraps in its box and may run down the empty list.
  const RECT box = MessageRect();
  return {
      DrawnText{message_, MessageFont(), DT_WORDBREAK, RECT{box.left, box.top, box.right, ClientHeight()}}};
}

void TRowList::Paint(HDC dc) {
  const int width = ClientWidth(), height = ClientHeight();
  // The whole client area is cleared first, so the space below the last row needs no drawing by
  // the rows.
  FillSolid(dc, RECT{0, 0, width, height}, RGB(255, 255, 255));
  if (model_.Count() == 0) {
    paintedRows_ = 0;
    if (message_.empty()) return;
    SelectScope font(dc, MessageFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kMessageColour);
    RECT box = MessageRect();
    // DT_NOPREFIX keeps an ampersand in the message from being drawn as an underlined access key.
    DrawTextA(dc, message_.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX);
    return;
  }
  const auto [first, last] = model_.VisibleRows(height, Offset());
  // The focus frame shows only while the cue is on and this window holds the keyboard focus.
  const bool focused = focusCue_ && GetFocus() == hwnd();
  for (int row = first; row < last; ++row) DrawRow(dc, row, RowRect(row), focused && model_.Focus() == row);
  // For example rows 1 to 4 in view give 4.
  paintedRows_ = last - first;
}

void TRowList::SetHoveredRow(int row) {
  const int old = model_.Hovered();
  // SetHovered returns nothing when the row is unchanged, so each changed row is either the old
  // one (now unhovered) or the new one (now hovered).
  for (int changed : model_.SetHovered(row)) {
    RowHover(changed, changed != old);
    InvalidateRow(changed);
  }
}

void TRowList::MouseAt(int x, int y) {
  // An unset hoverAllowed lets hover follow the mouse.
  if (hoverAllowed && !hoverAllowed()) {
    SetHoveredRow(-1);
    return;
  }
  const int row = model_.RowAt(x, y, ClientWidth(), ClientHeight(), Offset());
  SetHoveredRow(row);
  // The y passed is row-relative: y 20 at offset 40 with rows 31 high is row 1 at y 29.
  if (row >= 0) RowMouseMove(row, x, y + Offset() - row * model_.RowHeight());
}

void TRowList::ShowFocusRow() {
  const int row = model_.Focus();
  if (row < 0) return;
  TWheelScrollObject* coupling = Coupling();
  // The smallest scroll that shows the row whole; the bar is moved only when that differs from the
  // current offset.
  const int offset = model_.OffsetShowing(row, ClientHeight(), Offset());
  if (coupling && coupling->bar && offset != Offset()) coupling->bar->SetPosition(offset);
  InvalidateRow(row);
  const int part = FocusedPart();
  // MSAA child id 0 names the list itself, so row n is reported as n + 1, or as the focused part's
  // own child id.
  NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd(), OBJID_CLIENT,
                 part < 0 ? row + 1 : PartChildId(*this, row, part));
}

LRESULT TRowList::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETOBJECT:
      // A zero answer falls through to the base class.
      if (const LRESULT answer = AnswerGetObject(hwnd(), wParam, lParam)) return answer;
      break;
    case WM_MOUSEMOVE:
      // Leave tracking is one-shot: it is re-armed on the first move after each WM_MOUSELEAVE,
      // which clears tracking_.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd(), 0};
        tracking_ = TrackMouseEvent(&track);
      }
      MouseAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHoveredRow(-1);
      return 0;
    case WM_LBUTTONDOWN: {
      // What was under the pointer is taken before the focus moves.
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      const int row = model_.RowAt(x, y, ClientWidth(), ClientHeight(), Offset());
      // SetFocus and the action may replace the rows; the stale row index is focused only if the
      // row set is unchanged.
      const int generation = generation_;
      // An empty list clicks its message (possibly no handler); a click below the last row does
      // nothing.
      const std::function<void()> action = model_.Count() == 0 ? onMessageClick_
                                           : row >= 0
                                               ? ClickAt(row, x, y + Offset() - row * model_.RowHeight())
                                               : nullptr;
      SetFocus(hwnd());
      if (row >= 0 && generation == generation_) FocusRow(row);
      // The action runs last, after the focus has moved.
      if (action) action();
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Both gaining and losing the focus repaint the focused row so its frame appears or
      // disappears.
      if (model_.Focus() >= 0) InvalidateRow(model_.Focus());
      if (onFocusChange) onFocusChange();
      break;
    case WM_GETDLGCODE:
      // Without this the dialog manager would take the arrows and characters for its own
      // navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      // At least one row, so Page Up and Page Down still move in a list shorter than a row.
      const int page = std::max(1, ClientHeight() / model_.RowHeight());
      int delta = 0;
      switch (wParam) {
        case VK_UP:
          delta = -1;
          break;
        case VK_DOWN:
          delta = 1;
          break;
        case VK_PRIOR:
          delta = -page;
          break;
        case VK_NEXT:
          delta = page;
          break;
        case VK_HOME:
          // Moving by the whole count always reaches an end once MoveFocus clamps it.
          delta = -model_.Count();
          break;
        case VK_END:
          delta = model_.Count();
          break;
        case VK_SPACE:
          if (model_.Focus() >= 0) RowSpace(model_.Focus());
          return 0;
        case VK_RETURN:
          if (model_.Focus() >= 0) {
            RowEnter(model_.Focus());
          } else if (model_.Count() == 0 && onMessageClick_) {
            // With no rows, Enter acts like a click on the message.
            onMessageClick_();
          }
          return 0;
        default:
          break;
      }
      if (delta != 0) {
        const int old = model_.Focus();
        // With no focus yet this lands on row 0 whatever the key, even Up or End.
        model_.MoveFocus(delta);
        FocusMovedToRow(model_.Focus());
        if (old >= 0) InvalidateRow(old);
        ShowFocusRow();
        return 0;
      }
      // Keys not handled here go on to the scroll box.
      break;
    }
    default:
      break;
  }
  return TWheelTeScrollBox::OnMessage(msg, wParam, lParam);
}

}  // namespace kestrova

#pragma once
// A list whose rows are drawn, not made of child windows: a scroll box that paints only the rows on
// screen, follows the mouse with WM_MOUSEMOVE and leave tracking (no polling timer), takes the keyboard
// focus (arrows, Space, Enter) and answers screen readers through list_accessible_win.h. The derived
// lists say what a row looks like and what a click or a key does.

#include <windows.h>

#include <functional>
#include <string>

#include "ui/gdi_win.h"
#include "ui/text_fit_win.h"
#include "ui/wheel_scroll_box_win.h"
#include "views/list_accessible_win.h"
#include "views/row_model.h"

namespace kestrova {

class TRowList : public TWheelTeScrollBox, public AccessibleList, public DrawsTexts {
 public:
  bool Create(HWND parent, int left, int top, int width, int height);

  const RowListModel& Model() const { return model_; }
  // A new set of rows: forgets hover and focus, repaints. `message` is drawn when there are no rows.
  void ResetRows(int count, const std::string& message = "");
  const std::string& Message() const { return message_; }
  // The message takes a click (and is drawn underlined) while this is set.
  void SetMessageClick(std::function<void()> onClick);
  void InvalidateRow(int row);
  // How far the content is scrolled (the coupled bar's offset).
  int Offset() const;
  // Rows painted by the last paint: the benchmark and the tests read it.
  int PaintedRows() const { return paintedRows_; }
  // Hover follows the mouse only when this answers true (the window is shown, enabled, in front).
  std::function<bool()> hoverAllowed;
  // Sends the hover state of every row to "not hovered".
  void ClearHover();
  // Whether the focused row shows its dotted frame (the window's keyboard cues; shown by default).
  void SetFocusCue(bool shown);
  bool ShowsFocusCue() const;
  // The list took or lost the keyboard focus.
  std::function<void()> onFocusChange;
  // Tab reached the list from the control before it (from the one after it when `backwards`): the
  // focus lands on the row that had it, or the first one, and is brought into view.
  void EnterByTab(bool backwards);
  // Tab inside the list: answers false when the focus is to leave it.
  virtual bool TabWithin(bool) { return false; }

  // AccessibleList (the parts every list shares).
  int AccessibleCount() override { return model_.Count(); }
  RECT RowRect(int row) override;
  int RowAtClientPoint(POINT point) override;
  int FocusedRow() override { return model_.Focus(); }
  void FocusRow(int row) override;

  // The message of an empty list; a list of rows adds what its rows draw.
  std::vector<DrawnText> DrawnTexts() override;

 protected:
  virtual void DrawRow(HDC dc, int row, const RECT& rect, bool focused) = 0;
  // What a left click at (x, y) of row `row` (row-relative coordinates) does, bound to what the row
  // shows at the click, or nothing. It is resolved before the click moves the focus, since a focus
  // change may change the rows.
  virtual std::function<void()> ClickAt(int row, int x, int y) = 0;
  // The mouse entered or left a row, or moved over it.
  virtual void RowHover(int row, bool hovered) = 0;
  virtual void RowMouseMove(int, int, int) {}
  virtual void RowSpace(int) {}
  virtual void RowEnter(int) {}
  // The row Tab lands on when the list has no focused row yet.
  virtual int FirstTabRow() { return 0; }
  // Tab entered the focused row; the arrows moved the focus to another row.
  virtual void RowEnteredByTab(bool) {}
  virtual void FocusMovedToRow(int) {}
  // Draws the focused row's frame and tells screen readers where the focus is.
  void ShowFocusRow();

  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // A list that overrides this calls it too: rows and scroll range follow the new row height.
  void DpiChanged() override;

 private:
  // Where the message of an empty list is drawn.
  RECT MessageRect() const;
  void MouseAt(int x, int y);
  void SetHoveredRow(int row);
  HFONT MessageFont();
  // After the rows' height changed: the scroll range follows and the list is back at its top; the
  // coupled scroller, if any.
  TWheelScrollObject* RestartScrolling();

  RowListModel model_;
  std::string message_;
  std::function<void()> onMessageClick_;
  UniqueFont messageFont_;
  bool messageUnderlined_ = false;  // of messageFont_
  bool tracking_ = false;
  bool focusCue_ = true;
  int paintedRows_ = 0;
  int generation_ = 0;  // counts the sets of rows
};

}  // namespace kestrova

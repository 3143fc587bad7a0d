#pragma once
// Screen-reader access (MSAA) to a list whose rows are drawn rather than made of controls: the list
// answers WM_GETOBJECT with an IAccessible whose children are its rows, visible or scrolled away.

#include <windows.h>

#include <string>

namespace kestrova {

// What a drawn list tells a screen reader about itself and its rows (0-based).
class AccessibleList {
 public:
  virtual ~AccessibleList() = default;
  virtual std::string AccessibleListName() = 0;
  virtual int AccessibleCount() = 0;
  virtual std::string RowName(int row) = 0;
  virtual std::string RowValue(int row) = 0;
  virtual std::string RowDescription(int row) = 0;
  // MSAA states (STATE_SYSTEM_*) of the row.
  virtual long RowState(int row) = 0;
  virtual long RowRole() = 0;
  virtual std::string RowDefaultAction(int row) = 0;
  virtual void DoRowDefaultAction(int row) = 0;
  // The row's rectangle in the list's client coordinates.
  virtual RECT RowRect(int row) = 0;
  virtual int RowAtClientPoint(POINT point) = 0;
  virtual int FocusedRow() = 0;
  virtual void FocusRow(int row) = 0;

  // The buttons drawn on a row, each an element of its own: `PartSlots` numbers per row (0 when rows
  // have none); a part is asked about only while its row shows it.
  virtual int PartSlots() { return 0; }
  virtual bool PartShown(int, int) { return false; }
  virtual std::string PartName(int, int) { return {}; }
  virtual long PartRole(int) { return 0x2B; }  // ROLE_SYSTEM_PUSHBUTTON
  virtual RECT PartBounds(int, int) { return {}; }
  virtual void DoPartAction(int, int) {}
  // The part of the focused row that has the keyboard focus, -1 for the row itself.
  virtual int FocusedPart() { return -1; }
};

// The child id of a row's part: after the ids of the rows (row + 1), `PartSlots` ids per row.
long PartChildId(AccessibleList& list, int row, int part);

// The answer to WM_GETOBJECT for the list window `hwnd` served by `list` (0 for other object ids,
// which the caller passes to the default window procedure). The object finds the list through its
// window on every call, so a client that holds it after the window is gone gets an error, not a crash.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam);

// The list served by a window, as AnswerGetObject finds it: the window's object when it implements
// AccessibleList.
AccessibleList* AccessibleListOf(HWND hwnd);

}  // namespace kestrova

// The main window from the keyboard: Tab and Shift+Tab go round every control in reading order (the top
// strip, the bell, the groups, the rows and the buttons of the focused row, the search field, the bottom
// buttons); the lists keep their arrow keys. Focus frames show once the keyboard is in use.
#include "localisation/localizer.h"
#include "views/main_window_win.h"

namespace kestrova {

void TfLarkspurMain::MakeFocusStops() {
  for (TImageButton* button :
       {&bFacebook_, &bGoogle_, &bSettings_, &bHelp_, &bClose_, &bSuggest_, &bCheckUpdates_, &bInstall_})
    MakeFocusStop(button->hwnd());
  // The bell acts as a button; a screen reader reads the count it shows.
  iBell_.SetCheck([this] { return lUpdatesCount_.Text(); }, ROLE_SYSTEM_PUSHBUTTON);
  // The field's label is the hint drawn over it.
  keys_.Name(eSearch_, [] { return Tr("Type an application name"); });
}

bool TfLarkspurMain::HandleDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !IsWindowVisible(hwnd())) return false;
  HWND focus = GetFocus();
  if (!focus || (focus != hwnd() && !IsChild(hwnd(), focus))) return false;
  switch (msg.wParam) {
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_SPACE:
    case VK_RETURN:
      ShowFocusCues(true);  // the keyboard is in use
      break;
    default:
      break;
  }
  if (msg.wParam == VK_RETURN && focus == iBell_.hwnd()) {
    IBellClick();
    return true;
  }
  if (msg.wParam != VK_TAB) return false;
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  if (focus != rows_.hwnd() || !rows_.TabWithin(backwards)) MoveFocus(focus, backwards);
  PostMessageA(hwnd(), kSearchFocusMessage, 0, 0);  // from the window itself no control tells
  return true;
}

void TfLarkspurMain::MoveFocus(HWND focus, bool backwards) {
  const HWND target = NextFocusStop(hwnd(), focus, backwards);
  if (!target) return;
  SetFocus(target);
  for (TRowList* list : {static_cast<TRowList*>(&rows_), static_cast<TRowList*>(&groups_)}) {
    if (list->hwnd() == target) list->EnterByTab(backwards);
  }
}

}  // namespace kestrova

// What the main window does for the catalogue's and the news' flows (MainWindowPort, NewsWindowPort):
// mostly a word to one of its controls or to the program shell's hooks.
#include "catalogue/catalogue_state.h"
#include "ui/message_dialog_win.h"
#include "ui/splash_win.h"
#include "views/main_window_win.h"

namespace kestrova {

namespace {

// The desktop and the taskbar: where the system leaves the foreground that no program holds.
bool IsShellWindow(HWND window) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  return window == GetShellWindow() || window == GetDesktopWindow() || lstrcmpA(name, "Shell_TrayWnd") == 0;
}

}  // namespace

void TfLarkspurMain::ReselectNewsGroup() {
  Catalogue().currentGroupId = kGroupLatestNews;
  groups_.SetCurrent(kGroupLatestNews);
}
void TfLarkspurMain::RebuildGroupsPanel() { LoadGroups(); }
void TfLarkspurMain::SetUpdatesLabel(const std::string& text) { lUpdatesCount_.SetText(text); }
void TfLarkspurMain::ShowBell(bool show) {
  iBell_.SetVisible(show);
  lUpdatesCount_.SetVisible(show);
}
void TfLarkspurMain::ClearSearchText() {
  SetWindowTextA(eSearch_, "");  // the rows follow as for any change of the text
  stHint_.SetVisible(true);
}
void TfLarkspurMain::ShowSplash(const std::string& text) { kestrova::ShowSplash(text); }
void TfLarkspurMain::HideSplash() { kestrova::HideSplash(); }
int TfLarkspurMain::Message(const std::string& text, int kind, int buttons) {
  return MessageDialog(text, kind, buttons);
}
bool TfLarkspurMain::MainVisible() { return IsWindowVisible(hwnd()); }
bool TfLarkspurMain::MainEnabled() { return IsWindowEnabled(hwnd()); }
bool TfLarkspurMain::MainIsForeground() { return GetForegroundWindow() == hwnd(); }
void TfLarkspurMain::EnableMain(bool enable) {
  if (!enable) inFrontWhenDisabled_ = GetForegroundWindow() == hwnd();
  EnableWindow(hwnd(), enable);
  if (!enable || !inFrontWhenDisabled_ || !IsWindowVisible(hwnd())) return;
  // A splash that hid while the window was disabled left the foreground to no one, or to whichever
  // window the system picked (Wine picks the taskbar): the window takes it back, so the keyboard stays
  // with it. A window of another program that the user brought forward meanwhile keeps it.
  inFrontWhenDisabled_ = false;
  const HWND front = GetForegroundWindow();
  DWORD process = 0;
  GetWindowThreadProcessId(front, &process);
  if (!front || process == GetCurrentProcessId() || IsShellWindow(front)) SetForegroundWindow(hwnd());
}
bool TfLarkspurMain::PopupOpen() { return hooks_.popupOpen && hooks_.popupOpen(); }
void TfLarkspurMain::ClosePopups() {
  if (hooks_.closePopups) hooks_.closePopups();
}
void TfLarkspurMain::ShowUpdatesPopupWindow(const std::string& text) {
  if (hooks_.showUpdatesPopup) hooks_.showUpdatesPopup(text);
}
void TfLarkspurMain::StartCheckDelayedTimer() {
  if (hooks_.startCheckDelayed) hooks_.startCheckDelayed();
}
bool TfLarkspurMain::InstallBusy() { return hooks_.installBusy && hooks_.installBusy(); }
void TfLarkspurMain::ShowAppIcon(TOneApp& app) { rows_.RefreshApp(app); }
void TfLarkspurMain::DiscardGroupPanels() { groups_.SetGroups({}); }
void TfLarkspurMain::DiscardAppRows() { rows_.ClearApps(); }
void TfLarkspurMain::RefreshNews() {
  if (hooks_.refreshNews) hooks_.refreshNews();
}
void TfLarkspurMain::Terminate() {
  if (hooks_.terminate) {
    hooks_.terminate();
  } else {
    PostQuitMessage(0);
  }
}
void* TfLarkspurMain::MainHandle() { return hwnd(); }
void TfLarkspurMain::ShowFromTray() {
  if (hooks_.showFromTray) hooks_.showFromTray();
}
void TfLarkspurMain::CloseMain() {
  if (hwnd()) SendMessageA(hwnd(), WM_CLOSE, 0, 0);
}
bool TfLarkspurMain::Exiting() { return hooks_.exiting && hooks_.exiting(); }
void TfLarkspurMain::ShowAppChecked(TOneApp& app) { rows_.RefreshApp(app); }
void TfLarkspurMain::BellClick() { IBellClick(); }
void TfLarkspurMain::ShowUpdateFinishedPopup(const std::string& text) {
  if (hooks_.showUpdateFinishedPopup) hooks_.showUpdateFinishedPopup(text);
}

}  // namespace kestrova

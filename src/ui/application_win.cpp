/*
 * Keeps the main window and the last activated top-level window in one function-local static,
 * built on first use; ForgetWindow clears whichever slot still names the given handle.
 */
#include "ui/application_win.h"

namespace kestrova {
namespace {

struct ApplicationState {
  HWND mainWindow = nullptr;
  HWND lastActive = nullptr;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

}  // namespace

void SetMainWindow(HWND hwnd) { State().mainWindow = hwnd; }
HWND MainWindow() { return State().mainWindow; }

HWND LastActivePopup() {
  HWND hwnd = State().lastActive;
  // IsWindow turns a handle destroyed without ForgetWindow into none.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

void NoteActivated(HWND hwnd) { State().lastActive = hwnd; }

void ForgetWindow(HWND hwnd) {
  if (State().lastActive == hwnd) State().lastActive = nullptr;
  if (State().mainWindow == hwnd) State().mainWindow = nullptr;
}

}  // namespace kestrova

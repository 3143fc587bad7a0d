#pragma once
// Screen-reader access (MSAA) to a window the program draws itself, such as an image button or the
// message dialog: the window tells its role, name, description and default action, and the system's
// standard object for the window answers the rest (place, state, parent, children, navigation).

#include <oleacc.h>
#include <windows.h>

#include <string>

namespace kestrova {

class AccessibleWindow {
 public:
  virtual ~AccessibleWindow() = default;
  // ROLE_SYSTEM_*; 0 keeps the role the system gives the window.
  virtual long AccessibleRole() = 0;
  virtual std::string AccessibleName() = 0;
  virtual std::string AccessibleDescription() { return {}; }
  virtual std::string AccessibleDefaultAction() { return {}; }
  // STATE_SYSTEM_* flags, from those the system gives the window (focusable, focused, ...).
  virtual long AccessibleState(long systemState) { return systemState; }
  // Answers false when the window has no default action.
  virtual bool DoAccessibleDefaultAction() { return false; }
};

// The property by which a window the program did not make itself (a system control, a text link) names
// the AccessibleWindow that answers for it.
inline constexpr const char* kAccessibleProperty = "KestrovaAccessible";

// The answer to WM_GETOBJECT for `hwnd` when its object implements AccessibleWindow, or the window has
// one as its property; 0 otherwise (for
// other object ids too), which the caller passes to the default window procedure. The object finds the
// window's object on every call, so a client that holds it after the window is gone gets an error.
LRESULT AnswerWindowGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam);

}  // namespace kestrova

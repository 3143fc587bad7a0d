#pragma once
// The keyboard layer every form of the program shares: Tab and Shift+Tab go through the form's focus
// stops in reading order, Enter presses the focused button or else the form's default button, Space
// presses a button or flips a check picture, the arrow keys move between buttons and check pictures
// (lists and fields keep theirs), Escape closes the form as its close button does. Focus frames show
// once a key is used, or from the start when the system shows keyboard cues always. Controls that
// cannot tell a screen reader what they are (text links, the system's lists and fields, whose labels
// are drawn by the program) get a name here.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/accessible_window_win.h"
#include "ui/form_keys.h"

namespace kestrova {

// Makes `control` a focus stop: Tab visits it while it is visible and enabled.
void MakeFocusStop(HWND control);
// The visible, enabled focus stops inside `form`, at any depth, in reading order: the children of a
// window in the order of their places in it, a container's stops where the container stands.
std::vector<HWND> FocusStops(HWND form);
// The stop after (or before) the one holding `focus` in the form's cycle; none when the form has no stop.
HWND NextFocusStop(HWND form, HWND focus, bool backwards);
StopKind StopKindOf(HWND control);

class FormKeyboard {
 public:
  struct Hooks {
    // Sees every key first (the form's key preview); true marks it handled.
    std::function<bool(WPARAM key)> preview;
    std::function<void()> cancel;
    // The default button's press; false when the form has none that can act now.
    std::function<bool()> pressDefault;
    // A stop just took the focus by key (a form with a scrolled list brings it into view).
    std::function<void(HWND stop)> entered;
  };

  FormKeyboard();
  FormKeyboard(const FormKeyboard&) = delete;
  FormKeyboard& operator=(const FormKeyboard&) = delete;
  ~FormKeyboard();

  void Attach(HWND form, Hooks hooks);
  // At every showing: focus frames as the system's keyboard-cues setting says, and the focus inside
  // the form.
  void Start();
  // A key message taken from the queue while the form runs; true when the form has handled it.
  bool Handle(const MSG& msg);
  // Names `control` for screen readers (the text is asked for each time, so it follows the language);
  // `role` 0 keeps the system's role. A text link also gets its focus frame drawn here.
  void Name(HWND control, std::function<std::string()> name, long role = 0);
  bool CuesShown() const { return cues_; }
  void ShowCues(bool shown);

 private:
  class NamedControl;
  static LRESULT CALLBACK ControlProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR data) noexcept;
  void Move(HWND focus, bool backwards);
  void Release(NamedControl& named);

  HWND form_ = nullptr;
  Hooks hooks_;
  bool cues_ = true;
  std::vector<std::unique_ptr<NamedControl>> named_;
};

}  // namespace kestrova

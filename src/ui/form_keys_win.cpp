/*
 * Gives a form its keyboard. FocusStops walks visible children recursively in reading order and
 * keeps the enabled tab stops. Handle takes each WM_KEYDOWN aimed at the form or its children and
 * asks ActionForKey what the key means for the focused control's kind. It then moves the focus,
 * acts for a link or calls a hook. Name gives a control a screen-reader name and role through a
 * property and a subclass, which also draws a focus frame over text links while cues show. Attach
 * sets the form and hooks that Start and Handle use.
 */
#include "ui/form_keys_win.h"

#include <commctrl.h>

#include <algorithm>

#include "foundation/message_loop_win.h"
#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/label_win.h"
#include "ui/transparent_image_win.h"

namespace kestrova {

namespace {

constexpr UINT_PTR kSubclassId = 0x4B4559;  // "KEY"

bool HasClass(HWND hwnd, const char* name) {
  char cls[32] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  return lstrcmpiA(cls, name) == 0;
}

bool IsStop(HWND hwnd) {
  return (GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowEnabled(hwnd);
}

void CollectStops(HWND parent, std::vector<HWND>& stops) {
  std::vector<HWND> children;
  std::vector<StopRect> places;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // Hidden children are skipped together with everything inside them.
    if (!IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    // Both corners of the screen rectangle are mapped into parent coordinates, so ReadingOrder
    // compares siblings in one space.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    children.push_back(child);
    places.push_back(StopRect{r.left, r.top, r.right, r.bottom});
  }
  for (std::size_t at : ReadingOrder(places)) {
    // Each child's own stops follow it at once, so a panel's controls are visited where the panel
    // stands in its parent's order. A container that is not itself a stop still adds its children.
    if (IsStop(children[at])) stops.push_back(children[at]);
    CollectStops(children[at], stops);
  }
}

}  // namespace

void MakeFocusStop(HWND control) {
  SetWindowLongA(control, GWL_STYLE, GetWindowLongA(control, GWL_STYLE) | WS_TABSTOP);
}

std::vector<HWND> FocusStops(HWND form) {
  std::vector<HWND> stops;
  CollectStops(form, stops);
  return stops;
}

StopKind StopKindOf(HWND control) {
  Window* window = Window::FromHandle(control);
  // Controls of ours are told apart by their object's type; raw system controls, which have no
  // object, by their window class.
  if (dynamic_cast<TImageButton*>(window)) return StopKind::Button;
  if (dynamic_cast<TTransparentImage*>(window)) return StopKind::Check;
  if (dynamic_cast<TLabel*>(window)) return StopKind::Link;
  if (HasClass(control, "Edit")) return StopKind::Edit;
  if (HasClass(control, "ComboBox") || HasClass(control, "ListBox")) return StopKind::List;
  return StopKind::Other;
}

// The screen-reader answers of a control that has none of its own, kept on the control as a property.
class FormKeyboard::NamedControl final : public AccessibleWindow {
 public:
  NamedControl(FormKeyboard& keyboard, HWND window, std::function<std::string()> name, long role)
      : owner(keyboard), control(window), name_(std::move(name)), role_(role) {}
  long AccessibleRole() override { return role_; }
  std::string AccessibleName() override { return name_ ? name_() : std::string(); }

  FormKeyboard& owner;
  HWND control;

 private:
  std::function<std::string()> name_;
  long role_;
};

FormKeyboard::FormKeyboard() = default;

FormKeyboard::~FormKeyboard() {
  for (auto& named : named_) Release(*named);
}

void FormKeyboard::Release(NamedControl& named) {
  // Only a property that still points at this object is removed, so a destroyed control, or one
  // renamed by a later Name call, is left alone.
  if (!IsWindow(named.control) ||
      GetPropA(named.control, kAccessibleProperty) != static_cast<AccessibleWindow*>(&named))
    return;
  RemovePropA(named.control, kAccessibleProperty);
  RemoveWindowSubclass(named.control, ControlProcedure, kSubclassId);
}

void FormKeyboard::Attach(HWND form, Hooks hooks) {
  form_ = form;
  hooks_ = std::move(hooks);
}

void FormKeyboard::Start() {
  BOOL alwaysCues = FALSE;
  // Cues show from the start only when the system always underlines keyboard cues; otherwise the
  // first key that acts turns them on.
  SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &alwaysCues, 0);
  ShowCues(alwaysCues != FALSE);
  // A form that focuses none of its controls keeps the focus itself, so that it opens looking as it
  // does for the mouse; the first Tab goes to its first stop.
  const HWND focus = GetFocus();
  if (focus != form_ && !IsChild(form_, focus)) SetFocus(form_);
}

void FormKeyboard::ShowCues(bool shown) {
  cues_ = shown;
  // The system's controls and the program's own follow the form's state; image buttons and check
  // pictures keep their own switch.
  SendMessageA(form_, WM_CHANGEUISTATE, MAKEWPARAM(shown ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS), 0);
  for (HWND stop : FocusStops(form_)) {
    Window* window = Window::FromHandle(stop);
    if (auto* button = dynamic_cast<TImageButton*>(window)) button->SetFocusCue(shown);
    if (auto* check = dynamic_cast<TTransparentImage*>(window)) check->SetFocusCue(shown);
    // Labels are repainted so that the subclass draws or drops their focus frame.
    if (dynamic_cast<TLabel*>(window)) InvalidateRect(stop, nullptr, FALSE);
  }
}

HWND NextFocusStop(HWND form, HWND focus, bool backwards) {
  const std::vector<HWND> stops = FocusStops(form);
  int at = -1;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    // The last stop that is or holds the focus wins. With none, at stays -1 and the cycle starts
    // at its first or last stop.
    if (stops[i] == focus || IsChild(stops[i], focus)) at = static_cast<int>(i);
  }
  const int next = NextInCycle(static_cast<int>(stops.size()), at, backwards);
  return next < 0 ? nullptr : stops[static_cast<std::size_t>(next)];
}

void FormKeyboard::Move(HWND focus, bool backwards) {
  const HWND target = NextFocusStop(form_, focus, backwards);
  if (!target) return;
  SetFocus(target);
  if (hooks_.entered) hooks_.entered(target);
}

bool FormKeyboard::Handle(const MSG& msg) {
  // Only key presses inside this form are looked at; false answers that the key was not taken.
  if (msg.message != WM_KEYDOWN || !form_ || !msg.hwnd) return false;
  if (msg.hwnd != form_ && !IsChild(form_, msg.hwnd)) return false;
  // The preview hook may take any key before the form's own rules apply.
  if (hooks_.preview && hooks_.preview(msg.wParam)) return true;
  const HWND focus = GetFocus();
  // The form itself counts as Other, so while it holds the focus only Tab, Escape and Enter (for
  // the default button) act.
  const StopKind kind = focus == form_ ? StopKind::Other : StopKindOf(focus);
  // An open drop-down list keeps Enter, Escape and Tab to close itself.
  if (HasClass(focus, "ComboBox") && SendMessageA(focus, CB_GETDROPPEDSTATE, 0, 0)) return false;
  const FormKeyAction action =
      ActionForKey(static_cast<unsigned>(msg.wParam), GetKeyState(VK_SHIFT) < 0, kind);
  // The first key that acts, apart from Escape, turns the cues on.
  if (action != FormKeyAction::None && action != FormKeyAction::Cancel && !cues_) ShowCues(true);
  switch (action) {
    case FormKeyAction::None:
      return false;
    case FormKeyAction::Next:
    case FormKeyAction::Previous:
      Move(focus, action == FormKeyAction::Previous);
      return true;
    case FormKeyAction::Press:
    case FormKeyAction::Toggle:
      // Buttons and check pictures act on their own keys; a text link acts as when clicked.
      if (auto* link = dynamic_cast<TLabel*>(Window::FromHandle(focus))) {
        if (link->OnClick) link->OnClick();
        return true;
      }
      // False leaves Enter or Space to the focused button or check picture itself.
      return false;
    case FormKeyAction::Default:
      // Without the hook, or when the hook declines, Enter is not taken.
      return hooks_.pressDefault && hooks_.pressDefault();
    case FormKeyAction::Cancel:
      if (hooks_.cancel) hooks_.cancel();
      return true;
  }
  return false;
}

void FormKeyboard::Name(HWND control, std::function<std::string()> name, long role) {
  if (!control) return;
  named_.push_back(std::make_unique<NamedControl>(*this, control, std::move(name), role));
  SetPropA(control, kAccessibleProperty, static_cast<AccessibleWindow*>(named_.back().get()));
  // The subclass data carries the object, so the procedure reaches its owner's cue state.
  SetWindowSubclass(control, ControlProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(named_.back().get()));
}

LRESULT CALLBACK FormKeyboard::ControlProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR data) noexcept {
  auto* named = reinterpret_cast<NamedControl*>(data);
  switch (msg) {
    case WM_GETOBJECT:
      if (const LRESULT answer = AnswerWindowGetObject(hwnd, wParam, lParam)) return answer;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (dynamic_cast<TLabel*>(Window::FromHandle(hwnd))) InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_PAINT: {
      // A text link draws no focus frame of its own: it is drawn over the link once it has painted.
      const LRESULT painted = DefSubclassProc(hwnd, msg, wParam, lParam);
      if (GetFocus() == hwnd && named->owner.cues_ && dynamic_cast<TLabel*>(Window::FromHandle(hwnd))) {
        WindowDc dc(hwnd);
        RECT r{};
        GetClientRect(hwnd, &r);
        DrawFocusRect(dc.get(), &r);
      }
      return painted;
    }
    case WM_NCDESTROY:
      // On destruction the control drops its property and subclass, so Release later finds nothing
      // to undo.
      RemovePropA(hwnd, kAccessibleProperty);
      RemoveWindowSubclass(hwnd, ControlProcedure, kSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace kestrova

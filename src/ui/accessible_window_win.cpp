/*
 * Answers WM_GETOBJECT for windows the program draws itself, with a COM object that wraps the
 * system's standard client object. AnswerWindowGetObject makes the standard object through
 * oleacc.dll and hands a WindowAccessible to AnswerWithObject. The wrapper sends CHILDID_SELF
 * queries for name, description, default action, role and state to the window's AccessibleWindow,
 * and it passes all other calls through. The AccessibleWindow is looked up again from the HWND on
 * each call instead of being held.
 */
#include "ui/accessible_window_win.h"

#include <oleacc.h>

#include "foundation/system_library_win.h"
#include "ui/oleacc_win.h"
#include "ui/window_win.h"

namespace kestrova {

namespace {

// The window's own Window object wins when it implements AccessibleWindow. Otherwise the property
// set on the window is read, which is null when the property was never set.
AccessibleWindow* AccessibleWindowOf(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  if (auto* own = dynamic_cast<AccessibleWindow*>(Window::FromHandle(hwnd))) return own;
  return static_cast<AccessibleWindow*>(GetPropA(hwnd, kAccessibleProperty));
}

// Only a VT_I4 id equal to CHILDID_SELF names the window itself, and any child id goes to the
// standard object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The window's own answers for CHILDID_SELF; everything else is the standard client object's.
class WindowAccessible final : public AccessibleObject {
 public:
  WindowAccessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) {}
  WindowAccessible(const WindowAccessible&) = delete;
  WindowAccessible& operator=(const WindowAccessible&) = delete;
  // Releases the single reference this object took over from AnswerWindowGetObject.
  ~WindowAccessible() override { standard_->Release(); }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child)) return standard_->get_accName(child, name);
    return Text(name, [](AccessibleWindow& w) { return w.AccessibleName(); });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    if (!IsSelf(child)) return standard_->get_accDescription(child, text);
    return Text(text, [](AccessibleWindow& w) { return w.AccessibleDescription(); });
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!IsSelf(child)) return standard_->get_accDefaultAction(child, action);
    return Text(action, [](AccessibleWindow& w) { return w.AccessibleDefaultAction(); });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    if (!role) return E_POINTER;
    AccessibleWindow* window = AccessibleWindowOf(hwnd_);
    if (!window) return RPC_E_DISCONNECTED;
    const long own = window->AccessibleRole();
    // A role of 0 keeps the role the standard object reports.
    if (own == 0) return standard_->get_accRole(child, role);
    role->vt = VT_I4;
    role->lVal = own;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!IsSelf(child)) return standard_->accDoDefaultAction(child);
    AccessibleWindow* window = AccessibleWindowOf(hwnd_);
    if (!window) return RPC_E_DISCONNECTED;
    // DISP_E_MEMBERNOTFOUND is the MSAA answer for an object without a default action.
    return window->DoAccessibleDefaultAction() ? S_OK : DISP_E_MEMBERNOTFOUND;
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    // The state starts from the standard object's flags, which AccessibleState may change. A
    // failed call, a child id or a non-integer state is returned untouched.
    const HRESULT got = standard_->get_accState(child, state);
    if (!IsSelf(child) || FAILED(got) || state->vt != VT_I4) return got;
    AccessibleWindow* window = AccessibleWindowOf(hwnd_);
    if (!window) return RPC_E_DISCONNECTED;
    state->lVal = window->AccessibleState(state->lVal);
    return got;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }

 private:
  template <typename Read>
  HRESULT Text(BSTR* out, Read read) {
    if (!out) return E_POINTER;
    *out = nullptr;
    AccessibleWindow* window = AccessibleWindowOf(hwnd_);
    if (!window) return RPC_E_DISCONNECTED;
    *out = ToBstr(read(*window));
    return *out ? S_OK : S_FALSE;
  }

  HWND hwnd_;
  IAccessible* standard_;  // owned: one reference
};

}  // namespace

LRESULT AnswerWindowGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Only the client object id is answered, and only for a window that has an AccessibleWindow.
  // Returning 0 leaves the message to the default procedure.
  if (static_cast<long>(lParam) != static_cast<long>(OBJID_CLIENT) || !AccessibleWindowOf(hwnd)) return 0;
  // The function is looked up once, on first use, in the system's oleacc.dll. Without it the
  // window keeps the system's default answer.
  static const auto standardObject =
      SystemFunction<decltype(&CreateStdAccessibleObject)>("oleacc.dll", "CreateStdAccessibleObject");
  if (!standardObject) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(standardObject(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))) ||
      !standard)
    return 0;
  // The standard object's reference passes to the wrapper, whose destructor releases it.
  return AnswerWithObject(new WindowAccessible(hwnd, standard), wParam);  // reference counted
}

}  // namespace kestrova

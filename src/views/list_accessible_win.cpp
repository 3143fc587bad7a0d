#include "views/list_accessible_win.h"

#include <oleacc.h>

#include "ui/oleacc_win.h"
#include "ui/window_win.h"

namespace kestrova {

namespace {

// Child ids: CHILDID_SELF for the list, row + 1 for a row.
class ListAccessible final : public AccessibleObject {
 public:
  explicit ListAccessible(HWND hwnd) : hwnd_(hwnd) {}

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    using Fn = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
    const auto fromWindow = OleaccFunction<Fn>("AccessibleObjectFromWindow");
    if (!fromWindow) return E_FAIL;
    return fromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                      reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    AccessibleList* list = List();
    if (!count) return E_POINTER;
    if (!list) return RPC_E_DISCONNECTED;
    *count = list->AccessibleCount();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (!child) return E_POINTER;
    *child = nullptr;
    return S_FALSE;  // rows are simple elements, named by their child id
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Text(child, name,
                [](AccessibleList& l, int row) { return row < 0 ? l.AccessibleListName() : l.RowName(row); });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Text(child, value, [](AccessibleList& l, int row) { return row < 0 ? "" : l.RowValue(row); });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return Text(child, text, [](AccessibleList& l, int row) { return row < 0 ? "" : l.RowDescription(row); });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    int row = 0;
    AccessibleList* list = nullptr;
    if (HRESULT hr = Resolve(child, role, list, row); hr != S_OK) return hr;
    role->vt = VT_I4;
    role->lVal = row < 0 ? ROLE_SYSTEM_LIST : list->RowRole();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    int row = 0;
    AccessibleList* list = nullptr;
    if (HRESULT hr = Resolve(child, state, list, row); hr != S_OK) return hr;
    state->vt = VT_I4;
    if (row < 0) {
      state->lVal = STATE_SYSTEM_FOCUSABLE | (GetFocus() == hwnd_ ? STATE_SYSTEM_FOCUSED : 0) |
                    (IsWindowVisible(hwnd_) ? 0 : STATE_SYSTEM_INVISIBLE);
      return S_OK;
    }
    long value = list->RowState(row) | STATE_SYSTEM_FOCUSABLE;
    RECT client{}, rect = list->RowRect(row);
    GetClientRect(hwnd_, &client);
    if (rect.bottom <= client.top || rect.top >= client.bottom) value |= STATE_SYSTEM_OFFSCREEN;
    if (GetFocus() == hwnd_ && list->FocusedRow() == row) value |= STATE_SYSTEM_FOCUSED;
    state->lVal = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
    if (help) *help = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
    if (shortcut) *shortcut = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    AccessibleList* list = List();
    if (!focus) return E_POINTER;
    if (!list) return RPC_E_DISCONNECTED;
    VariantInit(focus);
    if (GetFocus() != hwnd_) return S_FALSE;
    focus->vt = VT_I4;
    const int row = list->FocusedRow();
    focus->lVal = row < 0 ? CHILDID_SELF : row + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection) VariantInit(selection);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action,
                [](AccessibleList& l, int row) { return row < 0 ? "" : l.RowDefaultAction(row); });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    int row = 0;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (HRESULT hr = Resolve(child, &unused, list, row); hr != S_OK) return hr;
    if (row < 0 || !(flags & SELFLAG_TAKEFOCUS)) return E_INVALIDARG;
    SetFocus(hwnd_);
    list->FocusRow(row);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    int row = 0;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (!left || !top || !width || !height) return E_POINTER;
    if (HRESULT hr = Resolve(child, &unused, list, row); hr != S_OK) return hr;
    RECT rect{};
    if (row < 0) {
      GetClientRect(hwnd_, &rect);
    } else {
      rect = list->RowRect(row);
    }
    MapWindowPoints(hwnd_, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    int row = 0;
    AccessibleList* list = nullptr;
    if (!end) return E_POINTER;
    if (HRESULT hr = Resolve(start, end, list, row); hr != S_OK) return hr;
    const int count = list->AccessibleCount();
    int target = -2;
    if (row < 0 && direction == NAVDIR_FIRSTCHILD && count > 0) target = 0;
    if (row < 0 && direction == NAVDIR_LASTCHILD && count > 0) target = count - 1;
    if (row >= 0 && (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) && row + 1 < count)
      target = row + 1;
    if (row >= 0 && (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) && row > 0) target = row - 1;
    VariantInit(end);
    if (target < 0) return S_FALSE;
    end->vt = VT_I4;
    end->lVal = target + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    AccessibleList* list = List();
    if (!child) return E_POINTER;
    if (!list) return RPC_E_DISCONNECTED;
    VariantInit(child);
    POINT point{x, y};
    ScreenToClient(hwnd_, &point);
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (!PtInRect(&client, point)) return S_FALSE;
    child->vt = VT_I4;
    const int row = list->RowAtClientPoint(point);
    child->lVal = row < 0 ? CHILDID_SELF : row + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    int row = 0;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (HRESULT hr = Resolve(child, &unused, list, row); hr != S_OK) return hr;
    if (row < 0) return DISP_E_MEMBERNOTFOUND;
    list->DoRowDefaultAction(row);
    return S_OK;
  }

 private:
  AccessibleList* List() const { return IsWindow(hwnd_) ? AccessibleListOf(hwnd_) : nullptr; }

  // The list and the row a child id names (-1 for the list itself).
  HRESULT Resolve(const VARIANT& child, VARIANT* out, AccessibleList*& list, int& row) const {
    if (!out) return E_POINTER;
    list = List();
    if (!list) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) {
      row = -1;
      return S_OK;
    }
    if (child.lVal < 1 || child.lVal > list->AccessibleCount()) return E_INVALIDARG;
    row = child.lVal - 1;
    return S_OK;
  }

  template <typename Read>
  HRESULT Text(const VARIANT& child, BSTR* out, Read read) {
    int row = 0;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (!out) return E_POINTER;
    *out = nullptr;
    if (HRESULT hr = Resolve(child, &unused, list, row); hr != S_OK) return hr;
    *out = ToBstr(read(*list, row));
    return *out ? S_OK : S_FALSE;
  }

  HWND hwnd_;
};

}  // namespace

AccessibleList* AccessibleListOf(HWND hwnd) {
  return dynamic_cast<AccessibleList*>(Window::FromHandle(hwnd));
}

LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (static_cast<long>(lParam) != static_cast<long>(OBJID_CLIENT) || !AccessibleListOf(hwnd)) return 0;
  return AnswerWithObject(new ListAccessible(hwnd), wParam);  // reference counted: Release frees it
}

}  // namespace kestrova

/*
 * Serves a drawn list to MSAA clients. Each IAccessible call finds the list again through its
 * window, turns the child id into a Target with Resolve, and asks the AccessibleList for names,
 * states, rectangles or actions. Child ids run CHILDID_SELF for the list, 1 to count for the rows,
 * then PartSlots ids per row for the parts: PartChildId builds these part ids and Resolve splits
 * them. AnswerGetObject hands a new ListAccessible to each OBJID_CLIENT request on a window whose
 * object implements AccessibleList; the object keeps only the window handle.
 */
#include "views/list_accessible_win.h"

#include <oleacc.h>

#include "foundation/system_library_win.h"
#include "ui/oleacc_win.h"
#include "ui/window_win.h"

namespace kestrova {

namespace {

// Child ids: CHILDID_SELF for the list, row + 1 for a row, then the parts of the rows (PartChildId).
// What a child id names: the list (row -1), a row (part -1) or a part of a row.
struct Target {
  int row = -1;
  int part = -1;
};

class ListAccessible final : public AccessibleObject {
 public:
  explicit ListAccessible(HWND hwnd) : hwnd_(hwnd) {}

  // The parent is the standard window object of the same HWND. The function is looked up by name
  // once and kept in the static; when the lookup yields nothing, every call fails with E_FAIL.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    static const auto fromWindow =
        SystemFunction<decltype(&AccessibleObjectFromWindow)>("oleacc.dll", "AccessibleObjectFromWindow");
    if (!fromWindow) return E_FAIL;
    return fromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                      reinterpret_cast<void**>(parent));
  }
  // Only rows are counted; part ids lie above this count and are reached only through Resolve and
  // get_accFocus.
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
    return Text(child, name, [](AccessibleList& l, Target t) {
      // The list itself answers with the list name, a part with its own name, and a row with its
      // row name.
      return t.row < 0 ? l.AccessibleListName() : t.part >= 0 ? l.PartName(t.row, t.part) : l.RowName(t.row);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Text(child, value, [](AccessibleList& l, Target t) {
      // The list and the parts have no value, and the same holds for the description below. The
      // empty text still goes through ToBstr, so S_OK or S_FALSE depends on what ToBstr makes of
      // it.
      return t.row < 0 || t.part >= 0 ? "" : l.RowValue(t.row);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return Text(child, text, [](AccessibleList& l, Target t) {
      return t.row < 0 || t.part >= 0 ? "" : l.RowDescription(t.row);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    Target target;
    AccessibleList* list = nullptr;
    if (HRESULT hr = Resolve(child, role, list, target); hr != S_OK) return hr;
    role->vt = VT_I4;
    // A part's role comes from PartRole, which by default is a push button; every row shares the
    // single RowRole.
    role->lVal = target.row < 0    ? ROLE_SYSTEM_LIST
                 : target.part < 0 ? list->RowRole()
                                   : list->PartRole(target.part);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    Target target;
    AccessibleList* list = nullptr;
    if (HRESULT hr = Resolve(child, state, list, target); hr != S_OK) return hr;
    state->vt = VT_I4;
    if (target.row < 0) {
      state->lVal = STATE_SYSTEM_FOCUSABLE | (GetFocus() == hwnd_ ? STATE_SYSTEM_FOCUSED : 0) |
                    (IsWindowVisible(hwnd_) ? 0 : STATE_SYSTEM_INVISIBLE);
      return S_OK;
    }
    // A part carries none of its row's states, only focusability and the offscreen and focus flags
    // below.
    long value = (target.part < 0 ? list->RowState(target.row) : 0) | STATE_SYSTEM_FOCUSABLE;
    RECT client{}, rect = list->RowRect(target.row);
    GetClientRect(hwnd_, &client);
    // The row's rectangle decides this for its parts too. A row counts as offscreen only when it
    // lies wholly above or below the client area: with a client from 0 to 403, a row from 403 to
    // 430 is offscreen.
    if (rect.bottom <= client.top || rect.top >= client.bottom) value |= STATE_SYSTEM_OFFSCREEN;
    // The row itself has part -1, so it matches only while FocusedPart reports -1 and no button of
    // the row holds the focus.
    if (GetFocus() == hwnd_ && list->FocusedRow() == target.row && list->FocusedPart() == target.part)
      value |= STATE_SYSTEM_FOCUSED;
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
    *focus = VARIANT{};
    // While another window has the focus, the answer is an empty VARIANT with S_FALSE.
    if (GetFocus() != hwnd_) return S_FALSE;
    focus->vt = VT_I4;
    const int row = list->FocusedRow(), part = list->FocusedPart();
    // For example, with 5 rows, 3 slots and focus on part 2 of row 1, the id is 5 + 1 + 1 * 3 + 2
    // = 11.
    focus->lVal = row < 0 ? CHILDID_SELF : part < 0 ? row + 1 : PartChildId(*list, row, part);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection) *selection = VARIANT{};
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, [](AccessibleList& l, Target t) -> std::string {
      return t.row < 0 ? "" : t.part >= 0 ? "Press" : l.RowDefaultAction(t.row);
    });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    Target target;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (HRESULT hr = Resolve(child, &unused, list, target); hr != S_OK) return hr;
    // Only a row can be selected, and only when SELFLAG_TAKEFOCUS is among the flags. The window
    // takes the focus before the row does, so get_accFocus then reports the row.
    if (target.row < 0 || target.part >= 0 || !(flags & SELFLAG_TAKEFOCUS)) return E_INVALIDARG;
    SetFocus(hwnd_);
    list->FocusRow(target.row);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    Target target;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (!left || !top || !width || !height) return E_POINTER;
    if (HRESULT hr = Resolve(child, &unused, list, target); hr != S_OK) return hr;
    RECT rect{};
    if (target.row < 0) {
      GetClientRect(hwnd_, &rect);
    } else {
      rect = target.part < 0 ? list->RowRect(target.row) : list->PartBounds(target.row, target.part);
    }
    // The two points of the RECT are mapped together, turning client coordinates into screen
    // coordinates.
    MapWindowPoints(hwnd_, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    Target target;
    AccessibleList* list = nullptr;
    if (!end) return E_POINTER;
    if (HRESULT hr = Resolve(start, end, list, target); hr != S_OK) return hr;
    const int row = target.row, count = list->AccessibleCount();
    // -2 marks "nowhere to go". Navigation moves only between rows and never enters or leaves a
    // part.
    int next = -2;
    if (row < 0 && direction == NAVDIR_FIRSTCHILD && count > 0) next = 0;
    if (row < 0 && direction == NAVDIR_LASTCHILD && count > 0) next = count - 1;
    // At the last row, NEXT finds nothing: with 4 rows, row 3 gives 4, which is not below 4, so
    // the answer is S_FALSE.
    if (target.part < 0 && row >= 0 && (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) &&
        row + 1 < count)
      next = row + 1;
    if (target.part < 0 && row >= 0 && (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) && row > 0)
      next = row - 1;
    *end = VARIANT{};
    if (next < 0) return S_FALSE;
    end->vt = VT_I4;
    // This turns the 0-based row back into its child id.
    end->lVal = next + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    AccessibleList* list = List();
    if (!child) return E_POINTER;
    if (!list) return RPC_E_DISCONNECTED;
    *child = VARIANT{};
    POINT point{x, y};
    ScreenToClient(hwnd_, &point);
    RECT client{};
    GetClientRect(hwnd_, &client);
    // A point outside the client area gives an empty VARIANT with S_FALSE. A point inside it that
    // hits no row names the list itself; parts are never hit.
    if (!PtInRect(&client, point)) return S_FALSE;
    child->vt = VT_I4;
    const int row = list->RowAtClientPoint(point);
    child->lVal = row < 0 ? CHILDID_SELF : row + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    Target target;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (HRESULT hr = Resolve(child, &unused, list, target); hr != S_OK) return hr;
    // The list itself has no default action.
    if (target.row < 0) return DISP_E_MEMBERNOTFOUND;
    if (target.part >= 0) {
      list->DoPartAction(target.row, target.part);
    } else {
      list->DoRowDefaultAction(target.row);
    }
    return S_OK;
  }

 private:
  // A destroyed window yields no list, which every caller turns into RPC_E_DISCONNECTED.
  AccessibleList* List() const { return IsWindow(hwnd_) ? AccessibleListOf(hwnd_) : nullptr; }

  // The list and what a child id names; a part only while its row shows it.
  HRESULT Resolve(const VARIANT& child, VARIANT* out, AccessibleList*& list, Target& target) const {
    // The out argument is only checked here and never written, which is why callers without one
    // pass a scratch VARIANT.
    if (!out) return E_POINTER;
    list = List();
    if (!list) return RPC_E_DISCONNECTED;
    // Only VT_I4 ids are accepted.
    if (child.vt != VT_I4) return E_INVALIDARG;
    target = Target{};
    if (child.lVal == CHILDID_SELF) return S_OK;
    const long count = list->AccessibleCount(), slots = list->PartSlots();
    if (child.lVal >= 1 && child.lVal <= count) {
      target.row = static_cast<int>(child.lVal - 1);
      return S_OK;
    }
    // For example, with 5 rows and 3 slots, id 11 gives part index 5, which means row 1, part 2.
    const long part = child.lVal - count - 1;
    // With no slots, every id above the rows is rejected; this also keeps the division below from
    // dividing by zero.
    if (slots <= 0 || part < 0 || part >= count * slots) return E_INVALIDARG;
    target.row = static_cast<int>(part / slots);
    target.part = static_cast<int>(part % slots);
    // A part that its row does not show at the moment is rejected, like an id out of range.
    return list->PartShown(target.row, target.part) ? S_OK : E_INVALIDARG;
  }

  // Clears the out text first, so every failure leaves null. It returns S_FALSE when ToBstr yields
  // no string.
  template <typename Read>
  HRESULT Text(const VARIANT& child, BSTR* out, Read read) {
    Target target;
    AccessibleList* list = nullptr;
    VARIANT unused;
    if (!out) return E_POINTER;
    *out = nullptr;
    if (HRESULT hr = Resolve(child, &unused, list, target); hr != S_OK) return hr;
    *out = ToBstr(read(*list, target));
    return *out ? S_OK : S_FALSE;
  }

  HWND hwnd_;
};

}  // namespace

long PartChildId(AccessibleList& list, int row, int part) {
  // This is the inverse of the split in Resolve.
  return list.AccessibleCount() + 1 + static_cast<long>(row) * list.PartSlots() + part;
}

AccessibleList* AccessibleListOf(HWND hwnd) {
  // A window whose object is not an AccessibleList, or that has no object at all, gives null.
  return dynamic_cast<AccessibleList*>(Window::FromHandle(hwnd));
}

LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Both sides are narrowed to long, so the negative 32-bit object id matches however lParam
  // extends it. Any other object id, or a window that is not a list, returns 0.
  if (static_cast<long>(lParam) != static_cast<long>(OBJID_CLIENT) || !AccessibleListOf(hwnd)) return 0;
  return AnswerWithObject(new ListAccessible(hwnd), wParam);  // reference counted: Release frees it
}

}  // namespace kestrova

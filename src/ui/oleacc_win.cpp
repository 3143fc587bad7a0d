/*
 * Gives the screen-reader objects their COM basics and hands them to clients; oleacc is reached
 * only through a function looked up on first use.
 */
#include "ui/oleacc_win.h"

#include "foundation/com_functions_win.h"
#include "foundation/system_library_win.h"

namespace kestrova {

BSTR ToBstr(const std::string& text) {
  if (text.empty()) return nullptr;
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  BSTR result = AllocBstr(nullptr, static_cast<UINT>(wide));
  if (result) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result, wide);
  return result;
}

HRESULT AccessibleObject::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  // All three interfaces answer the same pointer, each with its own reference as COM requires.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
      IsEqualIID(riid, IID_IAccessible)) {
    *out = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG AccessibleObject::Release() {
  // The decremented value is kept so that the count is not read after delete.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT AccessibleObject::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

LRESULT AnswerWithObject(AccessibleObject* object, WPARAM wParam) {
  // Looked up once, on the first call.
  static const auto fromObject =
      SystemFunction<decltype(&LresultFromObject)>("oleacc.dll", "LresultFromObject");
  const LRESULT result = fromObject ? fromObject(IID_IAccessible, wParam, object) : 0;
  // LresultFromObject keeps its own reference, so dropping the maker's one frees the object at
  // once when no client took it.
  object->Release();
  return result;
}

}  // namespace kestrova

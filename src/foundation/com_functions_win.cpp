/*
 * Each wrapper looks up its ole32 or oleaut32 function once, on its first call, and keeps it in a
 * function-local static, which the language initialises only once even when several threads make
 * that first call. When the lookup fails, the HRESULT wrappers return E_FAIL, AllocBstr returns
 * nullptr and the other two do nothing.
 */
#include "foundation/com_functions_win.h"

#include "foundation/system_library_win.h"

namespace kestrova {

HRESULT ComInitialize() {
  static const auto initialize = SystemFunction<decltype(&CoInitializeEx)>("ole32.dll", "CoInitializeEx");
  return initialize ? initialize(nullptr, COINIT_APARTMENTTHREADED) : E_FAIL;
}

void ComUninitialize() {
  static const auto uninitialize = SystemFunction<decltype(&CoUninitialize)>("ole32.dll", "CoUninitialize");
  if (uninitialize) uninitialize();
}

HRESULT ComCreateInstance(REFCLSID type, DWORD context, REFIID interfaceId, void** out) {
  static const auto create = SystemFunction<decltype(&CoCreateInstance)>("ole32.dll", "CoCreateInstance");
  // The out-parameter is set to nullptr on this failure too, so a caller's ComRef never holds an
  // old pointer.
  if (!create) {
    *out = nullptr;
    return E_FAIL;
  }
  return create(type, nullptr, context, interfaceId, out);
}

HRESULT ComCreateGuid(GUID* out) {
  static const auto create = SystemFunction<decltype(&CoCreateGuid)>("ole32.dll", "CoCreateGuid");
  return create ? create(out) : E_FAIL;
}

BSTR AllocBstr(const OLECHAR* text, UINT length) {
  static const auto allocate =
      SystemFunction<decltype(&SysAllocStringLen)>("oleaut32.dll", "SysAllocStringLen");
  return allocate ? allocate(text, length) : nullptr;
}

void FreeBstr(BSTR text) {
  static const auto release = SystemFunction<decltype(&SysFreeString)>("oleaut32.dll", "SysFreeString");
  // A null BSTR is skipped, so freeing a Bstr whose allocation failed does nothing.
  if (release && text) release(text);
}

}  // namespace kestrova

#pragma once
// COM's functions as the program calls them, its libraries (ole32, oleaut32) loaded at the first call:
// only the autorun task, the desktop shell, screen readers and analytics use them, never the start.

#include <windows.h>
// After windows.h, whose types it uses.
#include <oleauto.h>

namespace kestrova {

// CoInitializeEx for a single-threaded apartment (what CoInitialize does); E_FAIL without COM.
HRESULT ComInitialize();
// CoUninitialize, for each ComInitialize that succeeded.
void ComUninitialize();
// CoCreateInstance without an outer object; E_FAIL without COM.
HRESULT ComCreateInstance(REFCLSID type, DWORD context, REFIID interfaceId, void** out);
// CoCreateGuid; E_FAIL without COM.
HRESULT ComCreateGuid(GUID* out);
// SysAllocStringLen and SysFreeString; nullptr and nothing without oleaut32.
BSTR AllocBstr(const OLECHAR* text, UINT length);
void FreeBstr(BSTR text);

}  // namespace kestrova

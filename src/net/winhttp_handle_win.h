#pragma once
// Ownership of WinHTTP session, connection and request handles.

#include <windows.h>
#include <winhttp.h>

#include "foundation/win_handle.h"

namespace kestrova {

struct InternetTraits {
  using Handle = HINTERNET;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { WinHttpCloseHandle(h); }
};
using UniqueInternet = UniqueHandle<InternetTraits>;

}  // namespace kestrova

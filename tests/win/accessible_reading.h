#pragma once
// Reading a window's screen-reader object (MSAA) back in the Wine tests.

#include <oleacc.h>
#include <windows.h>

#include <string>

namespace kestrova {

// The text of a BSTR that the caller owns, which is freed.
inline std::string FromBstr(BSTR text) {
  if (!text) return "";
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), size, nullptr, nullptr);
  SysFreeString(text);
  return result;
}

// The child id `id` (CHILDID_SELF for the object itself).
inline VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

}  // namespace kestrova

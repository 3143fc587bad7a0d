#include "foundation/system_library_win.h"

namespace kestrova {

FARPROC SystemProc(const char* library, const char* name) {
  constexpr DWORD kSystem32Only = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  HMODULE module = LoadLibraryExA(library, nullptr, kSystem32Only);
  // Systems without that search (Vista without its update) refuse the flag: the usual search, which
  // finds system libraries in the system folder first.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadLibraryA(library);
  return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace kestrova

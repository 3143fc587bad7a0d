#pragma once
// Functions of system libraries that the start does not need, looked up at their first use: a library
// the program imports is loaded with it, before its first window (under Wine COM's libraries alone took
// about a quarter of a bare window's whole start), and some are never needed in a run at all.

#include <windows.h>

namespace kestrova {

// The entry point `name` of the system library `library` ("ole32.dll"), loaded from the system folder
// only; nullptr when either is missing. The library stays loaded.
FARPROC SystemProc(const char* library, const char* name);

template <typename Fn>
Fn SystemFunction(const char* library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(SystemProc(library, name)));
}

}  // namespace kestrova

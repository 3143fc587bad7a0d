/*
 * Reads one process environment variable, giving empty both when it is unset and when its value
 * fills the whole buffer.
 */
#include "foundation/environment_variable_win.h"

#include <windows.h>

namespace kestrova {

std::string EnvironmentVariable(const char* name) {
  char buffer[32768];
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return (n == 0 || n >= sizeof buffer) ? std::string() : std::string(buffer, n);
}

}  // namespace kestrova

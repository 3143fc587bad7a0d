// The companion program the updater starts at window creation with "600 -TARN". It only records that
// it was started (for tests) and exits: 0 for that command line, 2 for any other.

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "foundation/win_handle.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::vector<std::string> params = kestrova::CommandLineParams();
  HKEY raw = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kestrova Reference\\Checker", 0, nullptr, 0,
                      KEY_READ | KEY_WRITE, nullptr, &raw, nullptr) == ERROR_SUCCESS) {
    kestrova::UniqueHkey key(raw);
    DWORD starts = 0;
    DWORD size = sizeof starts;
    if (RegQueryValueExA(key.get(), "Starts", nullptr, nullptr, reinterpret_cast<BYTE*>(&starts), &size) !=
        ERROR_SUCCESS)
      starts = 0;
    ++starts;
    RegSetValueExA(key.get(), "Starts", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&starts), sizeof starts);
    const char* line = GetCommandLineA();
    RegSetValueExA(key.get(), "CommandLine", 0, REG_SZ, reinterpret_cast<const BYTE*>(line),
                   static_cast<DWORD>(std::string(line).size() + 1));
  }
  bool expected = params.size() == 3 && params[1] == "600" && params[2] == "-TARN";
  return expected ? 0 : 2;
}

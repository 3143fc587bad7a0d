#include "plugin/uninstall_entries_win.h"

#include <windows.h>

#include <string>

#include "foundation/environment_win.h"
#include "foundation/win_handle.h"

namespace kestrova::tools {

namespace {

constexpr char kUninstallPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::string ReadString(HKEY key, const char* name) {
  char buffer[1024];
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  buffer[size] = '\0';
  return buffer;  // stops at the terminator the data carries
}

void ReadView(HKEY root, REGSAM view, std::vector<UninstallEntry>& out) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(root, kUninstallPath, 0, KEY_READ | view, &raw) != ERROR_SUCCESS) return;
  UniqueHkey uninstall(raw);
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameSize = sizeof name;
    LONG status = RegEnumKeyExA(uninstall.get(), index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    HKEY entryRaw = nullptr;
    if (RegOpenKeyExA(uninstall.get(), name, 0, KEY_READ | view, &entryRaw) != ERROR_SUCCESS) continue;
    UniqueHkey entry(entryRaw);
    out.push_back({ReadString(entry.get(), "DisplayName"), ReadString(entry.get(), "DisplayVersion")});
  }
}

}  // namespace

std::vector<UninstallEntry> ReadUninstallEntries() {
  std::vector<UninstallEntry> entries;
  ReadView(HKEY_CURRENT_USER, 0, entries);
  ReadView(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, entries);
  if (IsRunningUnder64BitEmulation()) ReadView(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, entries);
  return entries;
}

}  // namespace kestrova::tools

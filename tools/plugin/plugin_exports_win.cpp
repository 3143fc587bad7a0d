// The reference version-detection plug-in. Versions come from the Uninstall entries by the rules
// compiled in as a resource; the block operations only count their calls in the registry, so that
// tests can see what the host called.

#include <windows.h>

#include <string>

#include "foundation/win_handle.h"
#include "plugin/plugin_api.h"
#include "plugin/plugin_resources.h"
#include "plugin/uninstall_entries_win.h"
#include "plugin/version_rules.h"

namespace {

HMODULE g_module = nullptr;  // set once by DllMain

constexpr char kCallsKey[] = "Software\\Kestrova Reference\\Plugin";

std::string RulesText() {
  HRSRC found = FindResourceA(g_module, MAKEINTRESOURCEA(IDR_VERSION_RULES), MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(g_module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  return data ? std::string(static_cast<const char*>(data), SizeofResource(g_module, found)) : std::string();
}

void RecordCall(const char* name, const char* blockText = nullptr) {
  HKEY raw = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kCallsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &raw,
                      nullptr) != ERROR_SUCCESS)
    return;
  kestrova::UniqueHkey key(raw);
  DWORD count = 0;
  DWORD size = sizeof count;
  if (RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS)
    count = 0;
  ++count;
  RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  if (blockText)
    RegSetValueExA(key.get(), "BlockText", 0, REG_SZ, reinterpret_cast<const BYTE*>(blockText),
                   static_cast<DWORD>(std::string(blockText).size() + 1));
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

__declspec(dllexport) void __stdcall AppVer(const unsigned char* id, char* out) {
  if (out == nullptr) return;
  try {
    std::string versions = kestrova::tools::InstalledVersions(
        kestrova::tools::FromLengthPrefixed(id), kestrova::tools::ParseVersionRules(RulesText()),
        kestrova::tools::ReadUninstallEntries());
    kestrova::tools::CopyTerminated(versions, out, kestrova::plugin::kAppVerBufferSize);
  } catch (...) {
    out[0] = '\0';  // nothing may unwind into the host
  }
}

__declspec(dllexport) void __stdcall StartBlock(const char* text) { RecordCall("StartBlock", text ? text : ""); }
__declspec(dllexport) void __stdcall EndBlock() { RecordCall("EndBlock"); }
__declspec(dllexport) void __stdcall PauseBlock() { RecordCall("PauseBlock"); }
__declspec(dllexport) void __stdcall ResumeBlock() { RecordCall("ResumeBlock"); }

}  // extern "C"

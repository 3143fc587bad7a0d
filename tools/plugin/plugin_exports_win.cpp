// The reference version-detection plug-in. Versions come from the Uninstall entries by the rules in
// "plugin-rules.txt" of the reference folder, read at every call so that a test may change them between
// two requests. Every call is appended to "plugin.log" there, with the file name of the build that
// answered: the block calls in order and each AppVer identifier exactly as received.
// Built twice: kestrova_plugin.dll, and kestrova_plugin_noappver.dll without AppVer (a build the host
// must cope with).

#include <windows.h>

#include <string>

#include "common/reference_folder_win.h"
#include "foundation/environment_win.h"
#include "plugin/plugin_api.h"
#include "plugin/uninstall_entries_win.h"
#include "plugin/version_rules.h"

namespace {

using kestrova::tools::RecordLine;

HMODULE g_module = nullptr;  // set once by DllMain

std::string ModuleFileName() {
  char path[MAX_PATH] = {};
  DWORD size = GetModuleFileNameA(g_module, path, MAX_PATH);
  std::string name(path, size < MAX_PATH ? size : 0);
  size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

RecordLine Call(const char* name) { return RecordLine().Text("module", ModuleFileName()).Text("call", name); }

void Record(const RecordLine& line) { kestrova::tools::AppendRecord("plugin", line); }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

#ifndef KESTROVA_PLUGIN_WITHOUT_APPVER
__declspec(dllexport) void __stdcall AppVer(const unsigned char* id, char* out) {
  if (out == nullptr) return;
  try {
    const std::string identifier = kestrova::tools::FromLengthPrefixed(id);
    Record(Call("AppVer").Text("id", identifier));
    const std::string rules =
        kestrova::ReadTextFile(kestrova::tools::ReferenceFolder() + "\\plugin-rules.txt");
    std::string versions = kestrova::tools::InstalledVersions(
        identifier, kestrova::tools::ParseVersionRules(rules), kestrova::tools::ReadUninstallEntries());
    kestrova::tools::CopyTerminated(versions, out, kestrova::plugin::kAppVerBufferSize);
  } catch (...) {
    out[0] = '\0';  // nothing may unwind into the host
  }
}
#endif

__declspec(dllexport) void __stdcall StartBlock(const char* text) {
  Record(Call("StartBlock").Text("text", text ? text : ""));
}
__declspec(dllexport) void __stdcall EndBlock() { Record(Call("EndBlock")); }
__declspec(dllexport) void __stdcall PauseBlock() { Record(Call("PauseBlock")); }
__declspec(dllexport) void __stdcall ResumeBlock() { Record(Call("ResumeBlock")); }

}  // extern "C"

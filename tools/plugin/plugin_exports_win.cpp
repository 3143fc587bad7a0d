// The reference version-detection plug-in. Versions come from the Uninstall entries by the rules in
// "plugin-rules.txt" of the reference folder, read at every call so that a test may change them between
// two requests. Every call is appended to "plugin.log" there, with the file name of the build that
// answered: the block calls in order and each AppVer identifier exactly as received.
// Built twice: kestrova_plugin.dll, and kestrova_plugin_noappver.dll without AppVer (a build the host
// must cope with).
// While the file "plugin-linger" lies in the reference folder, EndBlock leaves a thread of its own
// finishing the block ("EndBlock finishing") until the file is gone ("EndBlock finished"), as a plug-in
// may after it was told to end: a host that then frees the library is recorded ("unloaded while
// finishing"), for that thread would run code that is no longer there.

#include <windows.h>

#include <atomic>
#include <string>

#include "common/reference_folder_win.h"
#include "foundation/environment_win.h"
#include "plugin/plugin_api.h"
#include "plugin/uninstall_entries_win.h"
#include "plugin/version_rules.h"

namespace {

using kestrova::tools::RecordLine;

HMODULE g_module = nullptr;            // set once by DllMain
std::atomic<bool> g_finishing{false};  // the thread EndBlock left is still at work
// How long that thread waits at most for the reference file to go.
constexpr DWORD kLingerLimitMs = 600000;

std::string ModuleFileName() {
  char path[MAX_PATH] = {};
  DWORD size = GetModuleFileNameA(g_module, path, MAX_PATH);
  std::string name(path, size < MAX_PATH ? size : 0);
  size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

RecordLine Call(const char* name) { return RecordLine().Text("module", ModuleFileName()).Text("call", name); }

void Record(const RecordLine& line) { kestrova::tools::AppendRecord("plugin", line); }

std::string LingerMarker() { return kestrova::tools::ReferenceFolder() + "\\plugin-linger"; }

DWORD WINAPI FinishBlock(void*) {
  Record(Call("EndBlock finishing"));
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(LingerMarker().c_str()) != INVALID_FILE_ATTRIBUTES &&
         GetTickCount() - start < kLingerLimitMs) {
    Sleep(20);
  }
  Record(Call("EndBlock finished"));
  g_finishing = false;
  return 0;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  // Without `reserved` the host freed the library; with it the process is ending, its threads gone.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr && g_finishing)
    Record(Call("unloaded while finishing"));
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
__declspec(dllexport) void __stdcall EndBlock() {
  Record(Call("EndBlock"));
  if (GetFileAttributesA(LingerMarker().c_str()) == INVALID_FILE_ATTRIBUTES || g_finishing.exchange(true))
    return;
  HANDLE thread = CreateThread(nullptr, 0, FinishBlock, nullptr, 0, nullptr);
  if (thread) {
    CloseHandle(thread);
  } else {
    g_finishing = false;
  }
}
__declspec(dllexport) void __stdcall PauseBlock() { Record(Call("PauseBlock")); }
__declspec(dllexport) void __stdcall ResumeBlock() { Record(Call("ResumeBlock")); }

}  // extern "C"

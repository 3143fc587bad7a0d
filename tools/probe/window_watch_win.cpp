// Records every top-level window that any program of the prefix shows or hides, however briefly:
//   window_watch.exe <record file> [milliseconds]
// Runs until killed (or for that long). The record file starts empty; "watching" is appended once the
// hook is in place, then window_watch_hook.dll appends one line per showing and hiding (see there).
// A program that was already running when the watch started is covered from its next message on.
// Exits 2 on bad arguments, 3 when another watch runs in the prefix, 1 when the hook cannot be set.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "foundation/win_handle.h"
#include "probe/window_watch.h"

namespace {

using kestrova::UniqueFile;
using kestrova::UniqueKernelHandle;
using kestrova::UniqueModule;
namespace probe = kestrova::probe;

struct ViewDeleter {
  void operator()(void* view) const { UnmapViewOfFile(view); }
};

struct HookDeleter {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

bool Append(const std::string& path, const char* text) {
  UniqueFile file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

int Fail(const char* what, int code) {
  std::fprintf(stderr, "window_watch: %s (error %lu)\n", what, GetLastError());
  return code;
}

}  // namespace

int main() {
  const std::vector<std::string> params = kestrova::CommandLineParams();
  if (params.size() < 2 || params.size() > 3 || params[1].size() >= probe::kWatchBlockSize) return 2;
  const std::string& path = params[1];
  const DWORD duration = params.size() > 2 ? std::strtoul(params[2].c_str(), nullptr, 10) : INFINITE;

  UniqueKernelHandle block(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              probe::kWatchBlockSize, probe::kWatchBlockName));
  if (!block) return Fail("no shared memory", 1);
  if (GetLastError() == ERROR_ALREADY_EXISTS) return Fail("another watch runs in this prefix", 3);
  std::unique_ptr<void, ViewDeleter> view(MapViewOfFile(block.get(), FILE_MAP_WRITE, 0, 0, 0));
  if (!view) return Fail("no view of the shared memory", 1);

  // An empty record before the hook can write to it.
  UniqueFile record(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!record) return Fail("cannot create the record file", 1);
  record.reset();
  std::memcpy(view.get(), path.c_str(), path.size() + 1);

  const std::string library = kestrova::ExecutableFolder() + "\\" + probe::kWatchHookLibrary;
  UniqueModule hookLibrary(LoadLibraryA(library.c_str()));
  if (!hookLibrary) return Fail("cannot load the hook library", 1);
  auto procedure = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(hookLibrary.get(), probe::kWatchHookProcedure)));
  if (!procedure) return Fail("the hook library has no hook", 1);
  // Every thread of the desktop: the library is loaded into each program that sends itself the message.
  std::unique_ptr<std::remove_pointer_t<HHOOK>, HookDeleter> hook(
      SetWindowsHookExA(WH_CALLWNDPROC, procedure, hookLibrary.get(), 0));
  if (!hook) return Fail("cannot set the hook", 1);
  if (!Append(path, "watching\n")) return Fail("cannot write the record file", 1);
  Sleep(duration);
  return 0;
}

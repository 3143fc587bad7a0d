// Loads a version-detection plug-in the way the updater does and calls its exports, for tests:
//   plugin_probe.exe <plugin.dll> ver:<id> | start:<text> | end | pause | resume ...
// Prints one line per "ver:" command: the id, "=", the text AppVer wrote. Exit code 2 when the
// library is missing or a command needs an export the library lacks.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "foundation/win_handle.h"
#include "plugin/plugin_api.h"

namespace {

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

int main() {
  using namespace kestrova::plugin;
  std::vector<std::string> params = kestrova::CommandLineParams();
  if (params.size() < 2) {
    std::fprintf(stderr, "usage: plugin_probe <plugin.dll> commands...\n");
    return 2;
  }
  kestrova::UniqueModule module(LoadLibraryA(params[1].c_str()));
  if (!module) {
    std::fprintf(stderr, "cannot load %s\n", params[1].c_str());
    return 2;
  }
  auto appVer = Export<AppVerFn>(module.get(), "AppVer");
  auto startBlock = Export<StartBlockFn>(module.get(), "StartBlock");
  auto endBlock = Export<BlockFn>(module.get(), "EndBlock");
  auto pauseBlock = Export<BlockFn>(module.get(), "PauseBlock");
  auto resumeBlock = Export<BlockFn>(module.get(), "ResumeBlock");
  std::vector<char> buffer(kAppVerBufferSize, 'x');  // not cleared, as the updater does
  for (size_t i = 2; i < params.size(); ++i) {
    const std::string& command = params[i];
    const bool missing = command.rfind("ver:", 0) == 0     ? !appVer
                         : command.rfind("start:", 0) == 0 ? !startBlock
                         : command == "end"                ? !endBlock
                         : command == "pause"              ? !pauseBlock
                         : command == "resume"             ? !resumeBlock
                                                           : false;
    if (missing) {
      std::fprintf(stderr, "the export for %s is missing\n", command.c_str());
      return 2;
    }
    if (command.rfind("ver:", 0) == 0) {
      std::string id = command.substr(4, 255);
      std::string prefixed(1, static_cast<char>(id.size()));
      prefixed += id;
      appVer(reinterpret_cast<const unsigned char*>(prefixed.data()), buffer.data());
      std::printf("%s=%s\n", id.c_str(), buffer.data());
    } else if (command.rfind("start:", 0) == 0) {
      startBlock(command.substr(6).c_str());
    } else if (command == "end") {
      endBlock();
    } else if (command == "pause") {
      pauseBlock();
    } else if (command == "resume") {
      resumeBlock();
    } else {
      std::fprintf(stderr, "unknown command %s\n", command.c_str());
      return 2;
    }
  }
  return 0;
}

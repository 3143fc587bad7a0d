#pragma once
// The sample setup's command line:
//   sample_setup.exe /id=<id> /name=<display name> /version=<version> [/view=32|64] [/icon=<file>]
//   sample_setup.exe /uninstall /id=<id> [/view=32|64]
// Values may stand in double quotes ("/name=Foo Bar"); "/silent" is accepted and changes nothing.

#include <optional>
#include <string>
#include <vector>

namespace kestrova::tools {

struct SetupOptions {
  std::string id;
  std::string name;
  std::string version;
  std::string iconFile;
  bool view64 = false;
  bool uninstall = false;
};

// `params` as SplitCommandLine gives them, the program first. Fills `error` and answers nothing when
// an option is unknown, a required one is missing, or the id is no plain name.
std::optional<SetupOptions> ParseSetupOptions(const std::vector<std::string>& params, std::string& error);

// The Uninstall subkey of a sample application.
std::string SampleUninstallKeyName(const std::string& id);

}  // namespace kestrova::tools

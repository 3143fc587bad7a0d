#pragma once
// The sample setup's command line:
//   sample_setup.exe /id=<id> /name=<display name> /version=<version> [/view=32|64] [/icon=<file>]
//                    [/user] [/hide=SystemComponent|NoRemove] [/iconform=indexed|plain|quoted|missing]
//                    [/many=<n>]
//   sample_setup.exe /uninstall /id=<id> [/view=32|64] [/user] [/many=<n>]
// Values may stand in double quotes ("/name=Foo Bar"); "/silent" is accepted and changes nothing.
// /user writes the user's entry instead of the machine's; /hide adds that value (data 0: its presence
// hides the entry); /iconform writes "DisplayIcon" as path and icon index, the path alone, the path in
// quotation marks, or not at all (without it: an icon file alone, a program with its index); /many=<n> writes
// n entries "<id>_1".."<id>_n" named "<name> 1".."<name> n" (for the long-list benchmark).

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
  bool user = false;
  std::string hideValue;  // "SystemComponent", "NoRemove" or empty
  std::string iconForm;   // indexed, plain, quoted, missing, or empty: as the file wants
  int many = 0;           // 0: the one entry /id names
};

// `params` as SplitCommandLine gives them, the program first. Fills `error` and answers nothing when
// an option is unknown, a required one is missing, or the id is no plain name.
std::optional<SetupOptions> ParseSetupOptions(const std::vector<std::string>& params, std::string& error);

// The Uninstall subkey of a sample application.
std::string SampleUninstallKeyName(const std::string& id);

}  // namespace kestrova::tools

#pragma once
// The installer kit's input: the install reply the updater saved, holding
//   <INSTALL><ITEM><ID>..</ID><NAME>..</NAME><VER>..</VER><VIEW>32|64</VIEW><URL>..</URL><MD5>..</MD5>
//   <ICONURL>..</ICONURL></ITEM>...</INSTALL>
// and, when a test asks the server for it, <KIT_MODE> with the words "hidden" (the window is never
// shown), "hold" (the kit stays open after its work until told to end) and "crash" (the kit dies with
// an access-violation exit code as soon as its window is up).
// and the kit's command line: "<kit>" "-x=<input file>" -force.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::tools {

struct InstallItem {
  std::string id;
  std::string name;
  std::string version;
  bool view64 = false;
  std::string url;
  std::string md5;
  std::string iconUrl;  // optional
};

struct InstallList {
  std::vector<InstallItem> items;
  // One text per item that was refused: a missing field, an id that is no plain name, a digest that is
  // not 32 hexadecimal digits, an address that is not http(s), a text unfit for a command line; and one
  // per unknown word of KIT_MODE.
  std::vector<std::string> refused;
  bool hidden = false;
  bool hold = false;
  bool crash = false;  // ends abnormally once its window shows, before installing anything
};

InstallList ParseInstallList(std::string text);

// The setup's command line; every value was checked to stand in quotes.
std::string SetupCommandLine(const std::string& setupPath, const InstallItem& item,
                             const std::string& iconFile);

// The input file of the one command line the kit accepts, the raw line exactly as the updater builds it:
//   "<the kit's own path>" "-x=<input file>" -force
// The path in quotes must name the kit itself (letter case aside); any other quoting, spacing, letter
// case of the switches, missing or extra part, or an empty input file gives nothing.
std::optional<std::string> KitInputFile(std::string_view commandLine, std::string_view kitPath);

}  // namespace kestrova::tools

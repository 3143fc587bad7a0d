#pragma once
// The installer kit's input: the install reply the updater saved, holding
//   <INSTALL><ITEM><ID>..</ID><NAME>..</NAME><VER>..</VER><VIEW>32|64</VIEW><URL>..</URL><MD5>..</MD5>
//   <ICONURL>..</ICONURL></ITEM>...</INSTALL>
// and the kit's command line: "<kit>" "-x=<input file>" -force.

#include <optional>
#include <string>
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
  // not 32 hexadecimal digits, an address that is not http(s), a text unfit for a command line.
  std::vector<std::string> refused;
};

InstallList ParseInstallList(std::string text);

// The setup's command line; every value was checked to stand in quotes.
std::string SetupCommandLine(const std::string& setupPath, const InstallItem& item, const std::string& iconFile);

// The input file named by the "-x=" parameter (params as SplitCommandLine gives them), if any.
std::optional<std::string> InputFileParam(const std::vector<std::string>& params);

}  // namespace kestrova::tools

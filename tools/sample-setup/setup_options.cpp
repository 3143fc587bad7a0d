/*
 * Turns the setup program's parameters into SetupOptions. Each parameter after the first is split
 * at its first '=' into a lower-cased key and a value whose case is kept, then matched against the
 * known options. The result is then checked as a whole: an unknown or malformed parameter, an id
 * that is no plain name, or a missing name or version outside uninstall ends it with the reason in
 * `error`.
 */
#include "sample-setup/setup_options.h"

#include "common/safe_name.h"
#include "foundation/text.h"

namespace kestrova::tools {

std::optional<SetupOptions> ParseSetupOptions(const std::vector<std::string>& params, std::string& error) {
  SetupOptions options;
  // Starts at 1 because the first parameter is the program; a repeated option keeps its last
  // value.
  for (size_t i = 1; i < params.size(); ++i) {
    const std::string& p = params[i];
    size_t eq = p.find('=');
    std::string key = LowerAscii(p.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : p.substr(eq + 1);
    if (key == "/id" && eq != std::string::npos) {
      options.id = value;
    } else if (key == "/name" && eq != std::string::npos) {
      options.name = value;
    } else if (key == "/version" && eq != std::string::npos) {
      options.version = value;
    } else if (key == "/icon" && eq != std::string::npos) {
      options.iconFile = value;
    } else if (key == "/view" && (value == "32" || value == "64")) {
      options.view64 = value == "64";
    } else if (key == "/uninstall" && eq == std::string::npos) {
      options.uninstall = true;
    } else if (key == "/user" && eq == std::string::npos) {
      options.user = true;
    } else if (key == "/hide" && (value == "SystemComponent" || value == "NoRemove")) {
      options.hideValue = value;
    } else if (key == "/iconform" &&
               (value == "indexed" || value == "plain" || value == "quoted" || value == "missing")) {
      options.iconForm = value;
    } else if (key == "/many" && !value.empty() && value.size() <= 5 &&
               value.find_first_not_of("0123456789") == std::string::npos) {
      options.many = std::stoi(value);
    } else if (key != "/silent") {
      error = "unknown option " + p;
      return std::nullopt;
    }
  }
  if (!IsSafeNamePiece(options.id)) {
    error = "the id must be a plain name";
    return std::nullopt;
  }
  if (!options.uninstall && (options.name.empty() || options.version.empty())) {
    error = "/name and /version are required";
    return std::nullopt;
  }
  return options;
}

std::string SampleUninstallKeyName(const std::string& id) { return "KestrovaSample_" + id; }

}  // namespace kestrova::tools

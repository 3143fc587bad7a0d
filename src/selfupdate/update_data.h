#pragma once
// What the updater hands its companion update program: the data file's content, the command line,
// and the version file the periodic check reads.

#include <string>

namespace kestrova {

// "<UPDATER_DATA>" data "<DEFAULT>" address "</DEFAULT></UPDATER_DATA>", on one line.
std::string WrapUpdaterData(const std::string& data, const std::string& defaultAddress);

// "<program>" APP:<tag> VER:<version> "FILE:<data file>"
std::string CompanionCommandLine(const std::string& program, const std::string& tag,
                                 const std::string& version, const std::string& dataFile);

// The version file "/ver.xml": all three elements are read in order; a missing one ends the reading
// with what was found before it, and without update data.
struct VersionFile {
  std::string newVersion;   // UPDATE_VER, trimmed
  std::string updaterData;  // the wrapped data; empty when any element is missing or the data is empty
};
VersionFile ReadVersionFile(std::string text, const std::string& downloadPage);

// The forced-update element of a server reply, "RPD_UPDATE_XML": present when it exists and is not
// empty; its update data wrapped with the server's root as the default address (empty when the
// element holds no "UPDATER_DATA" or an empty one).
struct ForcedUpdate {
  bool required = false;
  std::string updaterData;
};
ForcedUpdate ReadForcedUpdate(std::string reply, const std::string& rootAddress);

}  // namespace kestrova

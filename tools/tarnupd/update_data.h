#pragma once
// The companion update program's inputs:
//   tarnupd.exe APP:<tag> VER:<version> "FILE:<data file>"
// and the data file the updater writes:
//   <UPDATER_DATA>...<DEFAULT>address</DEFAULT></UPDATER_DATA>
// where the server's update data holds <URL> (the new updater) and <MD5> (its digest).

#include <optional>
#include <string>
#include <vector>

namespace kestrova::tools {

struct UpdateRequest {
  std::string appTag;
  std::string version;
  std::string dataFile;
};

struct UpdateSource {
  std::string url;  // <URL>, else <DEFAULT>
  std::string md5;
};

// Params as SplitCommandLine gives them; nothing without "FILE:".
std::optional<UpdateRequest> ParseUpdateRequest(const std::vector<std::string>& params);

// Nothing when the data names no http(s) address or no 32-digit digest: an unchecked program is never
// installed.
std::optional<UpdateSource> ParseUpdateData(std::string text);

}  // namespace kestrova::tools

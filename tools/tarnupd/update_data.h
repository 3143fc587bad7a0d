#pragma once
// The companion update program's inputs, accepted only in the one form the updater produces:
//   "<tarnupd's own path>" APP:<UPD|RPD> VER:<version> "FILE:<data file>"
// where the data file is one of the updater's run files (32 random upper-case hexadecimal digits and
// ".xml", 0123456789ABCDEF0123456789ABCDEF.xml) and holds one line:
//   <UPDATER_DATA><server's update data><DEFAULT>address</DEFAULT></UPDATER_DATA>
// The server's update data holds <URL> (the new updater), <MD5> (its digest) and optionally <WAIT> (how
// many milliseconds to wait at most for the running updater to close; 60,000 when absent). DEFAULT is
// the download page ("/download.htm") for "UPD", the server's root address for "RPD".

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::tools {

struct UpdateRequest {
  std::string appTag;  // "UPD" or "RPD"
  std::string version;
  std::string dataFile;
};

struct UpdateSource {
  std::string url;  // <URL>, else <DEFAULT>
  std::string md5;
  unsigned long waitMs = 60000;
};

// Nothing, with the reason in `error`, for any other form, for a tarnupd path that is not `ownPath`
// (letter case aside), or for a data file whose name is not a run file's.
std::optional<UpdateRequest> ParseUpdateRequest(std::string_view commandLine, std::string_view ownPath,
                                                std::string& error);

// The name part of a data file: 32 upper-case hexadecimal digits and ".xml".
bool IsDataFileName(std::string_view name);

// Nothing, with the reason in `error`, when the data is not of the form above for the tag, names no
// http(s) address or no 32-digit digest: an unchecked program is never installed.
std::optional<UpdateSource> ParseUpdateData(std::string_view text, std::string_view appTag,
                                            std::string& error);

}  // namespace kestrova::tools

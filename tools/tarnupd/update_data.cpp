#include "tarnupd/update_data.h"

#include "common/safe_name.h"
#include "foundation/tagged_text.h"
#include "foundation/text.h"

namespace kestrova::tools {

std::optional<UpdateRequest> ParseUpdateRequest(const std::vector<std::string>& params) {
  UpdateRequest request;
  for (size_t i = 1; i < params.size(); ++i) {
    const std::string& p = params[i];
    if (StartsWithNoCase(p, "APP:"))
      request.appTag = p.substr(4);
    else if (StartsWithNoCase(p, "VER:"))
      request.version = p.substr(4);
    else if (StartsWithNoCase(p, "FILE:"))
      request.dataFile = p.substr(5);
  }
  if (request.dataFile.empty()) return std::nullopt;
  return request;
}

std::optional<UpdateSource> ParseUpdateData(std::string text) {
  std::string data;
  if (!TakeElement("UPDATER_DATA", text, data)) return std::nullopt;
  UpdateSource source;
  std::string fallback;
  TakeElement("DEFAULT", data, fallback);
  if (!TakeElement("URL", data, source.url)) source.url = fallback;
  if (!TakeElement("MD5", data, source.md5) || !IsMd5Hex(source.md5)) return std::nullopt;
  bool web = StartsWithNoCase(source.url, "http://") || StartsWithNoCase(source.url, "https://");
  if (!web || !IsQuotable(source.url)) return std::nullopt;
  return source;
}

}  // namespace kestrova::tools

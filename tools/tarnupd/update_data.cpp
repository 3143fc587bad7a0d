/*
 * Checks the companion's two inputs against the single form the updater produces and refuses
 * everything else with a reason. ParseUpdateRequest takes the command line apart into tag, version
 * text and data-file path, passing only a path whose last part is a run-file name. The tag it
 * yields is what ParseUpdateData then needs to judge the file's DEFAULT address. ParseUpdateData
 * splits the one-line file into the server's data and DEFAULT, and draws the download address,
 * digest and wait from the server's data.
 */
#include "tarnupd/update_data.h"

#include "common/safe_name.h"
#include "foundation/tagged_text.h"
#include "foundation/text.h"

namespace kestrova::tools {

namespace {

// Reads a decimal number without leading zeros from the front of `text` into `value`.
bool TakeNumber(std::string_view& text, unsigned& value) {
  size_t digits = 0;
  while (digits < text.size() && digits < 5 && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || (digits > 1 && text[0] == '0')) return false;
  value = 0;
  for (size_t i = 0; i < digits; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
  text.remove_prefix(digits);
  return true;
}

bool IsRootAddress(std::string_view url) {
  size_t host = url.find("://");
  size_t slash = url.find('/', host + 3);
  return slash == std::string_view::npos || slash == url.size() - 1;
}

}  // namespace

bool IsDataFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".xml";
  return name.size() == 32 + kExtension.size() && name.substr(32) == kExtension &&
         name.substr(0, 32).find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

std::optional<UpdateRequest> ParseUpdateRequest(std::string_view commandLine, std::string_view ownPath,
                                                std::string& error) {
  constexpr std::string_view kApp = "\" APP:";
  constexpr std::string_view kVer = " VER:";
  constexpr std::string_view kFile = " \"FILE:";
  // The path is compared without regard to letter case, the quote and " APP:" exactly; the size
  // test keeps the substr calls within the line.
  if (commandLine.size() < 1 + ownPath.size() + kApp.size() || commandLine.front() != '"' ||
      !EqualsNoCase(commandLine.substr(1, ownPath.size()), ownPath) ||
      commandLine.substr(1 + ownPath.size(), kApp.size()) != kApp) {
    error = "the line does not start with this program's path in quotes and \" APP:\"";
    return std::nullopt;
  }
  std::string_view rest = commandLine.substr(1 + ownPath.size() + kApp.size());
  size_t ver = rest.find(kVer);
  size_t file = rest.find(kFile);
  // Both markers are found at their first occurrence, and " \"FILE:" must come after " VER:".
  if (ver == std::string_view::npos || file == std::string_view::npos || file < ver) {
    error = "no \" VER:\" followed by \" \\\"FILE:\"";
    return std::nullopt;
  }
  // Example: rest "UPD VER:1.2 \"FILE:C:\\r\\0123456789ABCDEF0123456789ABCDEF.xml\"" gives tag
  // "UPD" and version "1.2", and leaves the quoted path for the checks below.
  UpdateRequest request{std::string(rest.substr(0, ver)),
                        std::string(rest.substr(ver + kVer.size(), file - ver - kVer.size())),
                        {}};
  std::string_view quoted = rest.substr(file + kFile.size());
  if (request.appTag != "UPD" && request.appTag != "RPD") {
    error = "the tag \"" + request.appTag + "\" is neither UPD nor RPD";
  } else if (request.version.find_first_of(" \"") != std::string::npos) {
    error = "the version text holds a blank or a quote";
  } else if (quoted.size() < 2 || quoted.back() != '"' || quoted.find('"') != quoted.size() - 1) {
    error = "the FILE: argument is not one quoted path at the end of the line";
  } else {
    request.dataFile = std::string(quoted.substr(0, quoted.size() - 1));
    size_t slash = request.dataFile.find_last_of("\\/");
    if (IsDataFileName(slash == std::string::npos ? request.dataFile : request.dataFile.substr(slash + 1)))
      return request;
    error = "the data file is not named as the updater names its run files";
  }
  return std::nullopt;
}

std::optional<UpdateSource> ParseUpdateData(std::string_view text, std::string_view appTag,
                                            std::string& error) {
  constexpr std::string_view kOpen = "<UPDATER_DATA>";
  constexpr std::string_view kDefault = "<DEFAULT>";
  constexpr std::string_view kClose = "</DEFAULT></UPDATER_DATA>";
  // The size test refuses a short text whose opening and closing tags overlap, which also keeps
  // the inner substr in range.
  if (!text.starts_with(kOpen) || !text.ends_with(kClose) || text.size() < kOpen.size() + kClose.size() ||
      text.find_first_of("\r\n") != std::string_view::npos) {
    error = "the data file is not one line <UPDATER_DATA>...</DEFAULT></UPDATER_DATA>";
    return std::nullopt;
  }
  std::string_view inner = text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
  // rfind takes the last <DEFAULT>, so everything before it counts as the server's data.
  size_t split = inner.rfind(kDefault);
  if (split == std::string_view::npos) {
    error = "no <DEFAULT> in the data file";
    return std::nullopt;
  }
  std::string data(inner.substr(0, split));
  const std::string fallback(inner.substr(split + kDefault.size()));
  const bool fallbackFits = appTag == "UPD" ? fallback.ends_with("/download.htm") : IsRootAddress(fallback);
  if (data.empty() || data != TrimControls(data)) {
    error = "the server's update data is empty or not trimmed";
    return std::nullopt;
  }
  if (!IsWebAddress(fallback) || !fallbackFits) {
    error = "DEFAULT \"" + fallback + "\" is not the address the tag " + std::string(appTag) + " calls for";
    return std::nullopt;
  }
  UpdateSource source;
  // Without <URL>, the DEFAULT address checked above is used.
  if (!TakeElement("URL", data, source.url)) source.url = fallback;
  std::string wait;
  if (TakeElement("WAIT", data, wait)) {
    std::string_view digits = wait;
    unsigned ms = 0;
    if (!TakeNumber(digits, ms) || !digits.empty()) {
      error = "WAIT \"" + wait + "\" is not a number of milliseconds below 100000";
      return std::nullopt;
    }
    // When <WAIT> is absent, waitMs keeps its 60000 default.
    source.waitMs = ms;
  }
  if (!TakeElement("MD5", data, source.md5) || !IsMd5Hex(source.md5)) {
    error = "no 32-digit MD5 in the update data";
    return std::nullopt;
  }
  // Checked last since the address may be the server's own <URL> rather than DEFAULT.
  if (!IsWebAddress(source.url)) {
    error = "the new build's address \"" + source.url + "\" is not http(s)";
    return std::nullopt;
  }
  return source;
}

}  // namespace kestrova::tools

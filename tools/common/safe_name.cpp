/*
 * Character checks for server texts before they become part of a file name or of a quoted
 * command-line argument.
 */
#include "common/safe_name.h"

#include "foundation/text.h"

namespace kestrova::tools {

bool IsSafeNamePiece(std::string_view text) {
  // Any "..", even inside a name such as "a..b", is refused, and so is a trailing dot or blank.
  if (text.empty() || text.size() > 64 || text.find("..") != std::string_view::npos) return false;
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return false;
    if (std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return text.back() != '.' && text.back() != ' ';
}

bool IsMd5Hex(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// Bytes 127 and above pass; only bytes below 32 and the double quote are refused.
bool IsQuotable(std::string_view text) {
  for (unsigned char c : text)
    if (c < 32 || c == '"') return false;
  return true;
}

bool IsWebAddress(std::string_view url) {
  return (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) && IsQuotable(url) &&
         url.find(' ') == std::string_view::npos;
}

}  // namespace kestrova::tools

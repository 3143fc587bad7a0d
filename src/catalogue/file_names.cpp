#include "catalogue/file_names.h"

#include <array>

#include "foundation/text.h"

namespace kestrova {

namespace {

bool IsIdCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

bool IsDeviceName(std::string_view id) {
  // Windows opens the device whatever extension follows ("con.ico" is the console).
  const std::string stem = UpperAscii(id.substr(0, id.find('.')));
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view name : kPlain) {
    if (stem == name) return true;
  }
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' &&
         stem[3] <= '9';
}

}  // namespace

bool IsSafeFileId(std::string_view id) {
  // A short list of what may appear, rather than a list of what may not: Windows also strips trailing
  // blanks and dots before an extension ("CON .x") and knows devices with "$" or superscript digits.
  if (id.empty() || id.front() == '.' || id.back() == '.' || id.find("..") != std::string_view::npos)
    return false;
  for (char c : id) {
    if (!IsIdCharacter(c)) return false;
  }
  return !IsDeviceName(id);
}

bool IsDigestName(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

}  // namespace kestrova

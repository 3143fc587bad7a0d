/*
 * Parses the language file format into a LanguageFile. It also offers the reverse escaping and
 * pulls the language code out of a file name. ParseLanguageFile walks the text one line at a time,
 * splits each line at the first " = " and unescapes both sides with Unescape. EscapeLanguageText
 * undoes exactly the four escapes that Unescape understands.
 */
#include "localisation/language_file.h"

#include <charconv>

#include "foundation/text.h"

namespace kestrova {
namespace {

// The spaces are part of the separator, so "a=b" is no entry. A key that contains " = " is split
// at its first occurrence.
constexpr std::string_view kSeparator = " = ";

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end of the text is kept as it is written.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      default:  // an unknown escape stays as written
        out += '\\';
        out += text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<LanguageFile> ParseLanguageFile(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);  // a byte-order mark some editors add
  LanguageFile file;
  bool hasLocale = false;
  while (!utf8.empty()) {
    const size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // When the last line has no line feed, find gives npos and the rest of the text is used up.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t separator = line.find(kSeparator);
    // A line that starts with " = " would have an empty key, so it is skipped.
    if (separator == std::string_view::npos || separator == 0) continue;
    const std::string key = Unescape(line.substr(0, separator));
    const std::string value = Unescape(line.substr(separator + kSeparator.size()));
    if (key == "@locale") {
      int id = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
      // Values such as "9x", "0" or "-3" reject the whole file, not just this line.
      if (ec != std::errc() || ptr != value.data() + value.size() || id <= 0) return std::nullopt;
      file.localeId = id;
      hasLocale = true;
    } else if (key == "@name") {
      file.name = value;
    } else if (!value.empty()) {
      // When a key appears more than once, the later line wins.
      file.entries[key] = value;
    }
  }
  // The "@locale" header may come anywhere in the file. If it appears twice, the last one counts.
  if (!hasLocale) return std::nullopt;
  return file;
}

std::string LanguageCodeFromFileName(const std::string& fileName) {
  std::string name = fileName;
  const size_t lastDot = name.rfind('.');
  // For "kestrova_updater.ro.lng", this leaves "kestrova_updater.ro". The next dot then gives
  // ".ro", which becomes "ro". A name with a single dot, such as "x.lng", gives "".
  if (lastDot != std::string::npos) name.erase(lastDot);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  return StripChar(name.substr(dot), '.');
}

std::string EscapeLanguageText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace kestrova

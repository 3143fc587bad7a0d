#pragma once
// Language files: UTF-8 text a translator edits with any text editor. Each line is
//   English text = translation
// keyed by the program's English text; blank lines and lines starting with '#' are ignored. The
// header lines "@locale = <id>" (the Windows locale id, decimal) and "@name = <English name>" describe
// the language. "\r", "\n", "\t" and "\\" stand for a carriage return, a line feed, a tab and a
// backslash on both sides of the " = ".

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrova {

// The built-in English.
inline constexpr int kEnglishLocale = 9;

struct LanguageFile {
  int localeId = 0;
  std::string name;                                      // English name of the language
  std::unordered_map<std::string, std::string> entries;  // English text -> translation, both UTF-8
};

// Nullopt when the text has no valid "@locale" header; malformed lines are skipped.
std::optional<LanguageFile> ParseLanguageFile(std::string_view utf8);

// The language code of a language file name: "kestrova_updater.ro.lng" gives "ro": the last
// extension dropped, the extension then last taken, its dots at both ends removed.
std::string LanguageCodeFromFileName(const std::string& fileName);

// Writes a text the way a language file holds it (the escapes above), for tools and tests.
std::string EscapeLanguageText(std::string_view text);

}  // namespace kestrova

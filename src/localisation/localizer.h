#pragma once
// The localisation component: the languages found in the languages folder, the active one, and the
// translation of the program's English texts. Every user-visible text passes through Tr, which is
// also how tests/unit/localisation finds every text the shipped language files must translate.
// Windows showing texts hold a LanguageSubscription that sets their texts again when the language
// changes, so open windows follow a switch at once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/language_file.h"

namespace kestrova {

struct LanguageEntry {
  int localeId = 0;
  std::string name;      // English name
  std::string fileName;  // without folder
};

// The built-in language, first in the component's list: it has no file.
inline LanguageEntry BuiltInEnglish() { return LanguageEntry{kEnglishLocale, "English", ""}; }

class Localizer {
 public:
  // The languages found, in the order given (the folder's listing order).
  void SetLanguages(std::vector<LanguageEntry> languages) { languages_ = std::move(languages); }
  const std::vector<LanguageEntry>& Languages() const { return languages_; }

  int CurrentLocale() const { return current_.localeId; }
  // Makes the parsed file the active language; a text that is no language file leaves the current one
  // active and answers false.
  bool Activate(std::string_view fileContents, const std::string& fileName);
  void ActivateBuiltIn();

  // The translation of an English text (UTF-8 in, UTF-8 out); the English text when there is none.
  std::string_view Translate(std::string_view english) const;

  // The code the server requests send as "lng": empty for the built-in English, else the code of the
  // listed file whose locale is the current one (empty when none is).
  std::string LanguageAbbreviation() const;
  // What "LocalizerExt" keeps: "EXE" for the built-in English, else the active file's code.
  std::string RememberedValue() const;
  // The listed language whose file's code is `code` (letter case ignored), or null.
  const LanguageEntry* FindByCode(std::string_view code) const;

 private:
  std::vector<LanguageEntry> languages_;
  LanguageFile current_{kEnglishLocale, "English", {}};
  std::string currentFile_;
};

// The program's one component.
Localizer& TheLocalizer();

// The text the user sees, in the system code page: the active language's translation of `english`
// (a UTF-8 literal), or `english` itself. Call it with a string literal, so the completeness test
// can find the text.
std::string Tr(std::string_view english);
// A translated text with its first "%s" replaced by `value`; a translation that lost the "%s" is kept
// as it is rather than failing.
std::string WithValue(std::string text, std::string_view value);

// UTF-8 to the program's 8-bit texts, through WithCedillas.
std::string Utf8ToProgramText(std::string_view utf8);
// Romanian s and t with comma below, which the Central European code page lacks, become their cedilla
// forms instead of losing the mark.
std::u16string WithCedillas(std::u16string text);

// While it exists, `retranslate` runs after every language change (on the user-interface thread).
class LanguageSubscription {
 public:
  explicit LanguageSubscription(std::function<void()> retranslate);
  ~LanguageSubscription();
  LanguageSubscription(const LanguageSubscription&) = delete;
  LanguageSubscription& operator=(const LanguageSubscription&) = delete;

 private:
  friend void NotifyLanguageChanged();
  std::function<void()> retranslate_;
};

// Runs every subscription's callback; a window closed by one of them unsubscribes safely.
void NotifyLanguageChanged();

}  // namespace kestrova

/*
 * Holds the languages listed in the folder and the active one in a single Localizer. Tr turns
 * translations into the program's 8-bit text. NotifyLanguageChanged calls back every registered
 * LanguageSubscription. Activate replaces the active language only after the file parses. The
 * subscription list is shared by the constructor, the destructor and the notification, and it
 * tolerates unsubscribing in the middle of a walk.
 */
#include "localisation/localizer.h"

#include <algorithm>

#include "foundation/text.h"
#include "foundation/text_codec.h"

namespace kestrova {

bool Localizer::Activate(std::string_view fileContents, const std::string& fileName) {
  auto parsed = ParseLanguageFile(fileContents);
  if (!parsed) return false;
  current_ = std::move(*parsed);
  // currentFile_ always names the file behind current_; RememberedValue takes its code from it.
  currentFile_ = fileName;
  return true;
}

void Localizer::ActivateBuiltIn() {
  current_ = LanguageFile{kEnglishLocale, "English", {}};
  currentFile_.clear();
}

std::string_view Localizer::Translate(std::string_view english) const {
  const auto it = current_.entries.find(std::string(english));
  // The returned view points into current_ and becomes invalid after the next Activate or
  // ActivateBuiltIn.
  return it == current_.entries.end() ? english : std::string_view(it->second);
}

std::string Localizer::LanguageAbbreviation() const {
  // While English is active, the requests send an empty code.
  if (CurrentLocale() == kEnglishLocale) return "";
  // The first listed entry with the same locale wins, and it need not be the active file.
  const auto it = std::find_if(languages_.begin(), languages_.end(),
                               [&](const LanguageEntry& e) { return e.localeId == CurrentLocale(); });
  return it == languages_.end() ? "" : LanguageCodeFromFileName(it->fileName);
}

std::string Localizer::RememberedValue() const {
  // A file whose "@locale" is 9 is remembered as "EXE" as well, so at the next start the built-in
  // English is used instead of that file.
  return CurrentLocale() == kEnglishLocale ? "EXE" : LanguageCodeFromFileName(currentFile_);
}

const LanguageEntry* Localizer::FindByCode(std::string_view code) const {
  for (const LanguageEntry& e : languages_) {
    // The built-in entry has no file name, so no code can ever match it.
    if (!e.fileName.empty() && EqualsNoCase(LanguageCodeFromFileName(e.fileName), code)) return &e;
  }
  return nullptr;
}

Localizer& TheLocalizer() {
  static Localizer localizer;
  return localizer;
}

std::u16string WithCedillas(std::u16string text) {
  for (char16_t& c : text) {
    // Each character in U+0218..U+021B is replaced by the character at the same offset in the
    // table. For example, U+0219 at offset 1 becomes U+015F.
    if (c >= u'\u0218' && c <= u'\u021B') c = u"\u015E\u015F\u0162\u0163"[c - u'\u0218'];
  }
  return text;
}

std::string Utf8ToProgramText(std::string_view utf8) { return Utf16ToAnsi(WithCedillas(Utf8ToUtf16(utf8))); }

std::string Tr(std::string_view english) { return Utf8ToProgramText(TheLocalizer().Translate(english)); }

std::string WithValue(std::string text, std::string_view value) {
  // Only the first "%s" is replaced. A text without one is returned unchanged.
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

namespace {

// The live subscriptions (the component's list of open windows); a slot is emptied, not erased,
// while a notification walks the list.
struct SubscriptionList {
  std::vector<LanguageSubscription*> items;
  // This is a counter, not a flag, so nested notifications clear the empty slots only when the
  // outermost walk ends.
  int notifying = 0;
};

SubscriptionList& Subscriptions() {
  static SubscriptionList list;
  return list;
}

}  // namespace

LanguageSubscription::LanguageSubscription(std::function<void()> retranslate)
    : retranslate_(std::move(retranslate)) {
  Subscriptions().items.push_back(this);
}

LanguageSubscription::~LanguageSubscription() {
  auto& list = Subscriptions();
  const auto it = std::find(list.items.begin(), list.items.end(), this);
  if (it == list.items.end()) return;
  // During a walk the slot is set to null instead of erased, so the indices of the walk stay
  // valid.
  if (list.notifying)
    *it = nullptr;
  else
    list.items.erase(it);
}

void NotifyLanguageChanged() {
  auto& list = Subscriptions();
  // Ends the walk even when a callback throws, so that closed windows leave the list.
  struct Walk {
    SubscriptionList& list;
    explicit Walk(SubscriptionList& l) : list(l) { ++list.notifying; }
    ~Walk() {
      // Only the outermost walk removes the emptied slots.
      if (--list.notifying == 0) std::erase(list.items, nullptr);
    }
  } walk(list);
  // Subscriptions made meanwhile (a window opened by a callback) already have the new texts.
  const size_t count = list.items.size();
  // The loop indexes rather than iterates because a push_back by a new subscription may reallocate
  // the vector. The fixed count keeps such a subscription out of this walk.
  for (size_t i = 0; i < count; ++i) {
    if (list.items[i]) list.items[i]->retranslate_();
  }
}

}  // namespace kestrova

/*
 * Reads, flips and collects per-name suggestion states kept as integers under the suggested key.
 * The sent bit written by collection survives later toggles, so a name is uploaded only once while
 * it stays marked.
 */
#include "catalogue/suggestions.h"

#include "catalogue/installed_apps.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"

namespace kestrova {

int32_t ReadSuggestState(SettingsStore& store, std::string_view displayName) {
  auto key = store.Open(RegHive::CurrentUser, kSuggestedKey, RegAccess::Read, false);
  return key ? ReadInteger(*key, displayName).value_or(0) : 0;
}

bool ToggleSuggestion(SettingsStore& store, TOneInstalledApp& record) {
  const bool marked = !IsMarked(record.suggestState);
  if (auto key = store.Open(RegHive::CurrentUser, kSuggestedKey, RegAccess::ReadWrite, true)) {
    // Read from the store because record.suggestState drops the sent bit: stored 3 unmarked
    // becomes 1, marked again becomes 3, never the 2 that collection looks for.
    const int32_t old = ReadInteger(*key, record.displayName).value_or(0);
    WriteInteger(*key, record.displayName, (marked ? kSuggestMarked : 0) | (old & kSuggestSent));
  }
  record.suggestState = marked ? kSuggestMarked : 0;
  return marked;
}

std::string CollectSuggestions(SettingsStore& store) {
  auto key = store.Open(RegHive::CurrentUser, kSuggestedKey, RegAccess::ReadWrite, false);
  if (!key) return {};
  std::string upload;
  for (const std::string& name : key->ValueNames()) {
    if (ReadInteger(*key, name).value_or(0) != kSuggestMarked) continue;
    // A name whose sent bit cannot be written is left out, so nothing is uploaded without being
    // recorded as sent.
    if (!WriteInteger(*key, name, kSuggestMarked | kSuggestSent)) continue;
    upload += name;
    upload += '\t';
  }
  return upload;
}

bool IsMicrosoftApp(std::string_view displayName) {
  return LowerAscii(displayName).find("microsoft") != std::string::npos;
}

bool MatchesSearch(std::string_view displayName, std::string_view lowerText) {
  return lowerText.empty() || LowerAscii(displayName).find(lowerText) != std::string::npos;
}

}  // namespace kestrova

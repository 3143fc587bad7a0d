/*
 * Stores and loads the per-tracking-id language tag in a subkey of the analytics key.
 */
#include "analytics/custom_language.h"

#include "foundation/settings_layout.h"
#include "foundation/text.h"

namespace kestrova {

namespace {
std::string LanguageKey(std::string_view trackingId) {
  return std::string(kAnalyticsKey) + "\\" + std::string(trackingId);
}
}  // namespace

void StoreCustomLanguage(SettingsStore& store, std::string_view trackingId, std::string_view tag) {
  // When the key cannot be opened, the tag is not written and nothing is reported.
  if (auto key = store.Open(RegHive::CurrentUser, LanguageKey(trackingId), RegAccess::ReadWrite, true))
    WriteString(*key, "lang", TrimControls(tag));
}

std::string LoadCustomLanguage(SettingsStore& store, std::string_view trackingId) {
  std::string tag;
  if (auto key = store.Open(RegHive::CurrentUser, LanguageKey(trackingId), RegAccess::Read, false))
    tag = TrimControls(ReadString(*key, "lang").value_or(""));
  // A missing value, or one that is empty after trimming, falls back to en-US.
  return tag.empty() ? kDefaultCustomLanguage : tag;
}

}  // namespace kestrova

#pragma once
// The language tag a product of the maker chose, stored per tracking id as "lang" under
// "Software\Tarnwell Labs\Analytics\<tracking id>". It is kept for the product and never sent.

#include <string>
#include <string_view>

#include "foundation/settings_store.h"

namespace kestrova {

inline constexpr const char* kDefaultCustomLanguage = "en-US";

// Writes the tag without surrounding blanks and control characters; failures are swallowed.
void StoreCustomLanguage(SettingsStore& store, std::string_view trackingId, std::string_view tag);
// The stored tag, trimmed, or "en-US" when there is none.
std::string LoadCustomLanguage(SettingsStore& store, std::string_view trackingId);

}  // namespace kestrova

/*
 * Checks client ids and resolves the per-account id, reading the store only while the cache is
 * empty and falling back to a fresh id.
 */
#include "analytics/client_id.h"

#include <cctype>

#include "foundation/settings_layout.h"

namespace kestrova {

bool IsValidClientId(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Positions 8, 13, 18 and 23 must be dashes; every other position must be a hex digit.
    if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

const std::string& ResolveClientId(SettingsStore& store, std::string& cache,
                                   const std::function<std::string()>& newId) {
  if (cache.empty()) {
    if (auto key = store.Open(RegHive::CurrentUser, kAnalyticsKey, RegAccess::ReadWrite, true)) {
      std::string stored = ReadString(*key, "cid").value_or("");
      if (!IsValidClientId(stored)) {
        stored = newId();
        WriteString(*key, "cid", stored);
      }
      cache = stored;
    }
  }
  // Catches a store that could not be opened, and also a newId result that fails the check.
  if (!IsValidClientId(cache)) cache = newId();
  return cache;
}

}  // namespace kestrova

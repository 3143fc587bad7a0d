#pragma once
// The ignore list: updates the user chose not to hear about, for one version or for good, kept as
// values of the "iUpdates" key (value name: the id, or the id, "-" and the version).

#include <string>
#include <vector>

#include "foundation/settings_store.h"

namespace kestrova {

inline constexpr const char* kIgnoringVersionText = "ignoring version";

bool IsIgnored(SettingsStore& store, const std::string& id, const std::string& version);
// An empty version ignores every update of the application and replaces its version entries.
// `ignoringVersion` is the interface language's text for "ignoring version".
void AddIgnore(SettingsStore& store, const std::string& id, const std::string& name,
               const std::string& version, const std::string& ignoringVersion = kIgnoringVersionText);
// An empty version removes every entry of the application.
void RemoveIgnore(SettingsStore& store, const std::string& id, const std::string& version);
// Removes the entry named `id` and every entry named `id` + "-" + anything.
void RemoveAllIgnores(SettingsStore& store, const std::string& id);

// What the Settings window lists: each entry's value name and its text, in the registry's order.
struct IgnoredEntry {
  std::string valueName;
  std::string text;
};
std::vector<IgnoredEntry> ListIgnored(SettingsStore& store);
// A key pressed in the Settings list: the Delete key (46) with an entry selected removes that entry and,
// for an application's entry, all of its version entries. True when the item is to leave the list.
bool DeleteIgnoredOnKey(SettingsStore& store, int virtualKey, const IgnoredEntry* selected);

// The "Submit" key: the installed version for which the server last answered that no update exists.
// "n" when the stored value for `id` equals `version` byte for byte, else "y"; a read error is logged.
std::string SubmittedState(SettingsStore& store, const std::string& id, const std::string& version,
                           std::string* error = nullptr);
void MarkSubmitted(SettingsStore& store, const std::string& id, const std::string& version);

}  // namespace kestrova

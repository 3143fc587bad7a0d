/*
 * Reads and writes the ignore entries and the submit entries in the current user's settings store.
 * An application's entry is named by its id and a version's entry by id, "-" and version, so both
 * are found by that prefix. The key is opened on each call and created only by the writing
 * functions.
 */
#include "catalogue/ignore_list.h"

#include "foundation/settings_layout.h"

namespace kestrova {

namespace {
std::string VersionEntry(const std::string& id, const std::string& version) { return id + "-" + version; }
}  // namespace

bool IsIgnored(SettingsStore& store, const std::string& id, const std::string& version) {
  // Opened without creating it: a missing key means nothing is ignored. An entry for the id alone
  // ignores every version.
  auto key = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::Read, false);
  return key && (key->ValueExists(id) || key->ValueExists(VersionEntry(id, version)));
}

void AddIgnore(SettingsStore& store, const std::string& id, const std::string& name,
               const std::string& version, const std::string& ignoringVersion) {
  // An entry for the whole application replaces all of its version entries.
  if (version.empty()) {
    RemoveAllIgnores(store, id);
    if (auto key = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::ReadWrite, true))
      WriteString(*key, id, name);
    return;
  }
  if (auto key = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::ReadWrite, true))
    WriteString(*key, VersionEntry(id, version), name + " (" + ignoringVersion + " " + version + ")");
}

void RemoveIgnore(SettingsStore& store, const std::string& id, const std::string& version) {
  if (version.empty()) {
    RemoveAllIgnores(store, id);
    return;
  }
  if (auto key = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::ReadWrite, false))
    key->DeleteValue(VersionEntry(id, version));
}

void RemoveAllIgnores(SettingsStore& store, const std::string& id) {
  auto key = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::ReadWrite, false);
  if (!key) return;
  const std::string prefix = id + "-";
  for (const std::string& valueName : key->ValueNames()) {
    // Example: for id "foo" this deletes "foo" and "foo-1.2".
    if (valueName == id || valueName.starts_with(prefix)) key->DeleteValue(valueName);
  }
}

std::vector<IgnoredEntry> ListIgnored(SettingsStore& store) {
  std::vector<IgnoredEntry> entries;
  auto key = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::Read, false);
  if (!key) return entries;
  for (std::string& valueName : key->ValueNames()) {
    // A value that cannot be read as text is still listed, with an empty text.
    std::string text = ReadString(*key, valueName).value_or("");
    entries.push_back({std::move(valueName), std::move(text)});
  }
  return entries;
}

bool DeleteIgnoredOnKey(SettingsStore& store, int virtualKey, const IgnoredEntry* selected) {
  constexpr int kDeleteKey = 46;
  if (virtualKey != kDeleteKey || !selected) return false;
  // The value name is passed as the id with an empty version. This removes that name and every
  // name that begins with it followed by "-".
  RemoveIgnore(store, selected->valueName, "");
  return true;
}

std::string SubmittedState(SettingsStore& store, const std::string& id, const std::string& version,
                           std::string* error) {
  auto key = store.Open(RegHive::CurrentUser, kSubmitKey, RegAccess::Read, false);
  // Without the Submit key the answer is "y".
  if (!key) return "y";
  const std::optional<std::string> stored = ReadString(*key, id);
  if (!stored) {
    if (error) *error = "Exceptie Submitted " + id + " the value is not a string";
    return "y";
  }
  // Exact byte comparison: a value stored for a different installed version gives "y".
  return *stored == version ? "n" : "y";
}

void MarkSubmitted(SettingsStore& store, const std::string& id, const std::string& version) {
  // Creates the key if it is missing and overwrites any version stored earlier for the id.
  if (auto key = store.Open(RegHive::CurrentUser, kSubmitKey, RegAccess::ReadWrite, true))
    WriteString(*key, id, version);
}

}  // namespace kestrova

/*
 * Keeps the whole in-memory registry in one map shared by the store and every key it opens. The
 * map is indexed by an upper-case full path such as "HKLM32\\SOFTWARE\\X", so lookups ignore
 * letter case while each Node keeps its creator's spelling. Open builds that path, creates missing
 * parents on request and hands out MemoryKey objects that read and write the shared map directly.
 * A key opened earlier therefore sees later writes. Denied paths are refused both by Open and by
 * OpenSubkey.
 */
#include "foundation/memory_settings_store.h"

#include "foundation/text.h"

namespace kestrova {

namespace {

std::string Root(RegHive hive, bool view64) {
  // Only the machine hive has separate 32-bit and 64-bit views of "Software".
  if (hive == RegHive::CurrentUser) return "HKCU";
  return view64 ? "HKLM64" : "HKLM32";
}

// Produces the map's key form: backslashes stripped by StripChar, letters upper-cased.
std::string Normalise(std::string_view path) { return UpperAscii(StripChar(path, '\\')); }

// The last name of a path, or the path when it has a single name.
std::string LastName(std::string_view path) {
  const size_t slash = path.rfind('\\');
  // Works on the creator's spelling, so "Software\\Kestrova" gives "Kestrova".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

class MemoryKey : public SettingsKey {
 public:
  MemoryKey(std::shared_ptr<MemorySettingsStore::Data> data, std::string path, RegAccess access)
      : data_(std::move(data)), path_(std::move(path)), access_(access) {}

  bool ValueExists(std::string_view name) override { return CanRead() && Find(name) != nullptr; }

  std::optional<RegValue> ReadValue(std::string_view name) override {
    if (!CanRead()) return std::nullopt;
    const RegValue* v = Find(name);
    if (!v) return std::nullopt;
    return *v;
  }

  bool WriteValue(std::string_view name, uint32_t type, std::string_view bytes) override {
    // Write and ReadWrite may change values; a path missing from the map refuses.
    if (access_ == RegAccess::Read || !Exists()) return false;
    // An existing value is replaced in place, type included, so it keeps both its position and its
    // original name spelling.
    RegValue* v = Find(name);
    if (v) {
      *v = RegValue{type, std::string(bytes)};
    } else {
      Node().values.emplace_back(std::string(name), RegValue{type, std::string(bytes)});
    }
    return true;
  }

  bool DeleteValue(std::string_view name) override {
    if (access_ == RegAccess::Read || !Exists()) return false;
    auto& values = Node().values;
    for (auto it = values.begin(); it != values.end(); ++it) {
      // Names are matched without letter case, as Find matches them.
      if (EqualsNoCase(it->first, name)) {
        values.erase(it);
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> ValueNames() override {
    std::vector<std::string> names;
    if (!CanRead()) return names;
    for (const auto& [name, value] : Node().values) names.push_back(name);
    return names;
  }

  std::vector<std::string> SubkeyNames() override {
    std::vector<std::string> names;
    if (!CanRead()) return names;
    // The map is sorted by full path, so every descendant of this key follows lower_bound of
    // "path\\" in one run. The scan stops at the first path without that prefix and keeps only
    // direct children, those with no further backslash.
    const std::string prefix = path_ + "\\";
    for (auto it = data_->keys.lower_bound(prefix); it != data_->keys.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      const std::string rest = it->first.substr(prefix.size());
      // Each child is listed by its stored spelling, not by its upper-case map key.
      if (rest.find('\\') == std::string::npos) names.push_back(it->second.name);
    }
    return names;
  }

  std::unique_ptr<SettingsKey> OpenSubkey(std::string_view name, RegAccess access) override {
    const std::string path = path_ + "\\" + Normalise(name);
    // Nothing is created here: a missing or denied subkey gives null. The new key's access is
    // chosen afresh, not inherited from this one.
    if (!data_->keys.count(path) || data_->denied.count(path)) return nullptr;
    return std::make_unique<MemoryKey>(data_, path, access);
  }

 private:
  // Checked on every call, because an open key's path may have no node in the map.
  bool Exists() const { return data_->keys.count(path_) != 0; }
  bool CanRead() const { return access_ != RegAccess::Write && Exists(); }
  // operator[] would insert an empty node for a missing path; each caller checks Exists, directly
  // or through CanRead or Find, before using it.
  MemorySettingsStore::Node& Node() { return data_->keys[path_]; }
  RegValue* Find(std::string_view name) {
    if (!Exists()) return nullptr;
    for (auto& [n, v] : Node().values)
      if (EqualsNoCase(n, name)) return &v;
    return nullptr;
  }

  std::shared_ptr<MemorySettingsStore::Data> data_;
  std::string path_;
  RegAccess access_;
};

}  // namespace

MemorySettingsStore::MemorySettingsStore() : data_(std::make_shared<Data>()) {}

void MemorySettingsStore::DenyAccess(RegHive hive, std::string_view path, bool view64) {
  // Stored in the same normalised form that Open looks up, so the letter case given here does not
  // matter.
  data_->denied[Root(hive, view64) + "\\" + Normalise(path)] = true;
}

std::unique_ptr<SettingsKey> MemorySettingsStore::Open(RegHive hive, std::string_view path, RegAccess access,
                                                       bool create, bool view64) {
  // `given` keeps the caller's spelling for naming new keys, and `full` is its upper-case lookup
  // form. UpperAscii keeps the length, so a position found in `full` cuts `given` at the same
  // place.
  const std::string given = Root(hive, view64) + "\\" + StripChar(path, '\\');
  const std::string full = UpperAscii(given);
  if (data_->denied.count(full)) return nullptr;
  if (!data_->keys.count(full)) {
    if (!create) return nullptr;
    // Create the key with every missing parent, each named as this path writes it; keys that exist
    // keep the name they were created with.
    size_t end = 0;
    // Walks each prefix that ends before a backslash, then the whole path. For "HKCU\\A\\B" it
    // tries "HKCU", "HKCU\\A" and "HKCU\\A\\B", and try_emplace leaves the ones that already exist
    // untouched.
    do {
      end = full.find('\\', end + 1);
      if (auto [node, made] = data_->keys.try_emplace(full.substr(0, end)); made)
        node->second.name = LastName(std::string_view(given).substr(0, end));
    } while (end != std::string::npos);
  }
  // Returned for an existing key with or without `create`; the requested access is only
  // remembered, then checked by each operation.
  return std::make_unique<MemoryKey>(data_, full, access);
}

}  // namespace kestrova

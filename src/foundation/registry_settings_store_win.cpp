/*
 * Implements SettingsStore over the Windows registry. Open turns the hive and access into a root
 * handle and rights, opens or creates the key, and wraps the handle in a RegistryKey. The
 * RegistryKey owns that handle and remembers the view, so its subkeys open in the same view. A
 * value read retries when the value grows between the size query and the fetch, and name listings
 * grow their buffer on ERROR_MORE_DATA. Registry() hands out one process-wide store.
 */
#include "foundation/registry_settings_store_win.h"

#include <windows.h>

#include "foundation/win_handle.h"

namespace kestrova {

namespace {

REGSAM Rights(RegAccess access, bool view64) {
  REGSAM sam = 0;
  switch (access) {
    case RegAccess::Read:
      sam = KEY_READ;
      break;
    case RegAccess::ReadWrite:
      // Only the rights these key operations use: values read and set, subkeys created and listed,
      // and changes watched.
      sam = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
      break;
    case RegAccess::Write:
      sam = KEY_WRITE;
      break;
  }
  // KEY_WOW64_64KEY shows a 32-bit process the 64-bit view; without it, the process's default view
  // applies.
  return view64 ? (sam | KEY_WOW64_64KEY) : sam;
}

// The names `enumerate` lists for indexes 0 to count - 1. The buffer starts at the longest name the key's
// information reports, which counts UTF-16 units: on a double-byte code page a name can need up to twice as
// many bytes, so on ERROR_MORE_DATA the buffer grows and the same index is asked again.
template <typename Enumerate>
std::vector<std::string> EnumerateNames(DWORD count, DWORD longest, Enumerate enumerate) {
  constexpr size_t kLargestBuffer = 65536;  // two bytes for each of the longest name's 16,383 characters
  std::vector<std::string> names;
  // The extra byte is for the terminator that the enumeration functions write.
  std::string buffer(longest + 1, '\0');
  for (DWORD i = 0; i < count; ++i) {
    // `len` works both ways: the buffer size going in, and the name's length without its
    // terminator on success.
    DWORD len = static_cast<DWORD>(buffer.size());
    LONG rc = enumerate(i, buffer.data(), &len);
    // Doubling stops once the buffer reaches 64 KiB. An index that still fails, or one that
    // vanished meanwhile and returns ERROR_NO_MORE_ITEMS, is left out of the list.
    while (rc == ERROR_MORE_DATA && buffer.size() < kLargestBuffer) {
      buffer.resize(buffer.size() * 2);
      len = static_cast<DWORD>(buffer.size());
      rc = enumerate(i, buffer.data(), &len);
    }
    if (rc == ERROR_SUCCESS) names.emplace_back(buffer.data(), len);
  }
  return names;
}

class RegistryKey : public SettingsKey {
 public:
  RegistryKey(UniqueHkey key, bool view64) : key_(std::move(key)), view64_(view64) {}

  bool ValueExists(std::string_view name) override {
    const std::string n(name);
    // Null type, data and size pointers turn the call into a pure presence test.
    return RegQueryValueExA(key_.get(), n.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  std::optional<RegValue> ReadValue(std::string_view name) override {
    const std::string n(name);
    DWORD type = 0, size = 0;
    // This first call asks for the size only.
    if (RegQueryValueExA(key_.get(), n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    RegValue value;
    value.type = type;
    value.data.resize(size);
    // The value may change between the two calls; ask again with the size it reports.
    for (int attempt = 0; attempt < 4; ++attempt) {
      // On ERROR_MORE_DATA the API has written the size it needs into `size`, and the next attempt
      // uses it. After four attempts the read gives up with nullopt.
      size = static_cast<DWORD>(value.data.size());
      const LONG rc = RegQueryValueExA(key_.get(), n.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE*>(value.data.data()), &size);
      if (rc == ERROR_SUCCESS) {
        value.type = type;
        // Shrinks to the bytes actually written when the value got smaller in between.
        value.data.resize(size);
        return value;
      }
      if (rc != ERROR_MORE_DATA) return std::nullopt;
      value.data.resize(size);
    }
    return std::nullopt;
  }

  bool WriteValue(std::string_view name, uint32_t type, std::string_view data) override {
    const std::string n(name);
    // Type and bytes are stored as given; no terminator is added here.
    return RegSetValueExA(key_.get(), n.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
  }

  bool DeleteValue(std::string_view name) override {
    const std::string n(name);
    // KEY_READ lacks the set-value right, so this fails on a key opened read-only.
    return RegDeleteValueA(key_.get(), n.c_str()) == ERROR_SUCCESS;
  }

  std::vector<std::string> ValueNames() override {
    DWORD count = 0, longest = 0;
    // The count and the longest name length come from one query; changes to the key after it are
    // absorbed by EnumerateNames.
    if (RegQueryInfoKeyA(key_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return {};
    return EnumerateNames(count, longest, [this](DWORD i, char* buffer, DWORD* len) {
      return RegEnumValueA(key_.get(), i, buffer, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::vector<std::string> SubkeyNames() override {
    DWORD count = 0, longest = 0;
    if (RegQueryInfoKeyA(key_.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return {};
    return EnumerateNames(count, longest, [this](DWORD i, char* buffer, DWORD* len) {
      return RegEnumKeyExA(key_.get(), i, buffer, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::unique_ptr<SettingsKey> OpenSubkey(std::string_view name, RegAccess access) override {
    const std::string n(name);
    HKEY sub = nullptr;
    // The subkey opens in its parent's view, with rights computed for this open's access.
    if (RegOpenKeyExA(key_.get(), n.c_str(), 0, Rights(access, view64_), &sub) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<RegistryKey>(UniqueHkey(sub), view64_);
  }

 private:
  UniqueHkey key_;
  bool view64_;
};

}  // namespace

std::unique_ptr<SettingsKey> RegistrySettingsStore::Open(RegHive hive, std::string_view path, RegAccess access,
                                                         bool create, bool view64) {
  // Every hive other than CurrentUser maps to the machine hive.
  const HKEY root = hive == RegHive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  const std::string p(path);
  HKEY key = nullptr;
  LONG rc;
  // RegCreateKeyExA opens an existing key as well, and creates any missing parents in the same
  // call.
  if (create)
    rc = RegCreateKeyExA(root, p.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Rights(access, view64), nullptr, &key,
                         nullptr);
  else
    rc = RegOpenKeyExA(root, p.c_str(), 0, Rights(access, view64), &key);
  // Any failure, whether a missing key, denied rights or another error, gives null.
  if (rc != ERROR_SUCCESS) return nullptr;
  return std::make_unique<RegistryKey>(UniqueHkey(key), view64);
}

SettingsStore& Registry() {
  // Built on first use and shared by every caller in the process.
  static RegistrySettingsStore store;
  return store;
}

}  // namespace kestrova

#pragma once
// Access to the registry, one key at a time, behind an interface: the Windows build uses the registry
// itself, native tests an in-memory store with the same rules.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

enum class RegHive { CurrentUser, LocalMachine };

// Read: query and enumerate. ReadWrite: also set values and create subkeys. Write: set values only.
enum class RegAccess { Read, ReadWrite, Write };

// Registry value types (the numbers are the registry's).
enum RegType : uint32_t { kRegNone = 0, kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4 };

struct RegValue {
  uint32_t type = kRegNone;
  std::string data;  // raw bytes as stored
};

class SettingsKey {
 public:
  virtual ~SettingsKey() = default;
  virtual bool ValueExists(std::string_view name) = 0;
  virtual std::optional<RegValue> ReadValue(std::string_view name) = 0;
  virtual bool WriteValue(std::string_view name, uint32_t type, std::string_view data) = 0;
  virtual bool DeleteValue(std::string_view name) = 0;
  virtual std::vector<std::string> ValueNames() = 0;
  virtual std::vector<std::string> SubkeyNames() = 0;
  // Opens an existing subkey relative to this key, in the same registry view.
  virtual std::unique_ptr<SettingsKey> OpenSubkey(std::string_view name, RegAccess access) = 0;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Null when the key does not exist (and `create` is false) or cannot be opened with that access.
  // `view64` selects the 64-bit view of the registry for a 32-bit process on 64-bit Windows.
  virtual std::unique_ptr<SettingsKey> Open(RegHive hive, std::string_view path, RegAccess access, bool create,
                                            bool view64 = false) = 0;
};

// Typed reads: nullopt is a failed read (missing value, wrong type or wrong size) that the caller
// replaces by its default.
// A string is REG_SZ or REG_EXPAND_SZ (not expanded), cut at its first zero byte; a missing value
// reads as empty and only a value of another type fails.
std::optional<std::string> ReadString(SettingsKey& key, std::string_view name);
std::optional<int32_t> ReadInteger(SettingsKey& key, std::string_view name);  // REG_DWORD, 4 bytes
std::optional<bool> ReadBool(SettingsKey& key, std::string_view name);        // integer, non-zero = true
std::optional<double> ReadDateTime(SettingsKey& key, std::string_view name);  // REG_BINARY, exactly 8 bytes
std::optional<std::string> ReadBinary(SettingsKey& key, std::string_view name);  // REG_BINARY, any size

bool WriteString(SettingsKey& key, std::string_view name, std::string_view value);
bool WriteInteger(SettingsKey& key, std::string_view name, int32_t value);
bool WriteBool(SettingsKey& key, std::string_view name, bool value);
bool WriteDateTime(SettingsKey& key, std::string_view name, double value);
bool WriteBinary(SettingsKey& key, std::string_view name, std::string_view bytes);

}  // namespace kestrova

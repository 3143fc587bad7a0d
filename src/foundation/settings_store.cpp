/*
 * Typed reads and writes over SettingsKey's raw values. Integers are four little-endian bytes,
 * date-times the eight bytes of a double, and strings are zero-terminated. Each read checks the
 * stored type and size before decoding.
 */
#include "foundation/settings_store.h"

#include <cstring>

namespace kestrova {

std::optional<std::string> ReadString(SettingsKey& key, std::string_view name) {
  const std::optional<RegValue> v = key.ReadValue(name);
  if (!v) return std::string();
  if (v->type != kRegSz && v->type != kRegExpandSz) return std::nullopt;
  // With no zero byte, find gives npos and substr keeps all the data; the terminator that
  // WriteString adds is dropped here.
  const size_t nul = v->data.find('\0');
  return v->data.substr(0, nul);
}

std::optional<int32_t> ReadInteger(SettingsKey& key, std::string_view name) {
  const std::optional<RegValue> v = key.ReadValue(name);
  if (!v || v->type != kRegDword || v->data.size() != 4) return std::nullopt;
  uint32_t raw = 0;
  // Bytes are combined from the last to the first, so stored 01 00 00 00 reads as 1 and FF FF FF
  // FF as -1.
  for (int i = 3; i >= 0; --i) raw = (raw << 8) | static_cast<unsigned char>(v->data[static_cast<size_t>(i)]);
  return static_cast<int32_t>(raw);
}

std::optional<bool> ReadBool(SettingsKey& key, std::string_view name) {
  const std::optional<int32_t> v = ReadInteger(key, name);
  if (!v) return std::nullopt;
  return *v != 0;
}

std::optional<double> ReadDateTime(SettingsKey& key, std::string_view name) {
  const std::optional<RegValue> v = key.ReadValue(name);
  // Any size other than eight bytes fails rather than being read in part.
  if (!v || v->type != kRegBinary || v->data.size() != sizeof(double)) return std::nullopt;
  double value = 0;
  std::memcpy(&value, v->data.data(), sizeof value);  // little-endian on every target
  return value;
}

std::optional<std::string> ReadBinary(SettingsKey& key, std::string_view name) {
  const std::optional<RegValue> v = key.ReadValue(name);
  if (!v || v->type != kRegBinary) return std::nullopt;
  return v->data;
}

bool WriteString(SettingsKey& key, std::string_view name, std::string_view value) {
  std::string data(value);
  // The stored data includes the terminating zero, which ReadString removes when the value is read
  // back.
  data.push_back('\0');
  return key.WriteValue(name, kRegSz, data);
}

bool WriteInteger(SettingsKey& key, std::string_view name, int32_t value) {
  const uint32_t raw = static_cast<uint32_t>(value);
  // Lowest byte first, the mirror of ReadInteger: -1 is stored as FF FF FF FF.
  const char bytes[4] = {static_cast<char>(raw & 0xFF), static_cast<char>((raw >> 8) & 0xFF),
                         static_cast<char>((raw >> 16) & 0xFF), static_cast<char>((raw >> 24) & 0xFF)};
  return key.WriteValue(name, kRegDword, std::string_view(bytes, 4));
}

// Stored as 1 or 0; ReadBool takes any non-zero integer as true.
bool WriteBool(SettingsKey& key, std::string_view name, bool value) { return WriteInteger(key, name, value ? 1 : 0); }

bool WriteDateTime(SettingsKey& key, std::string_view name, double value) {
  char bytes[sizeof(double)];
  std::memcpy(bytes, &value, sizeof value);
  return key.WriteValue(name, kRegBinary, std::string_view(bytes, sizeof bytes));
}

bool WriteBinary(SettingsKey& key, std::string_view name, std::string_view bytes) {
  return key.WriteValue(name, kRegBinary, bytes);
}

}  // namespace kestrova

/*
 * Parses the build's list of pinned publisher keys from hexadecimal text and matches signer keys
 * against it. Any malformed entry rejects the whole list, and BuildPinnedKeys then keeps an empty
 * list, which no key matches. LowerHex formats keys back into the same text form for logging.
 */
#include "trust/pinned_keys.h"

#include <algorithm>

#include "foundation/text.h"

namespace kestrova {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<KeyPin> ParsePin(std::string_view hex) {
  KeyPin pin{};
  // Exactly 64 digits are required, so a pin of 63 or 65 digits, or one with a stray character, is
  // refused.
  if (hex.size() != pin.size() * 2) return std::nullopt;
  for (size_t i = 0; i < pin.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    pin[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return pin;
}

}  // namespace

std::optional<std::vector<KeyPin>> ParsePinnedKeys(std::string_view list) {
  std::vector<KeyPin> keys;
  while (true) {
    // An absent separator gives `npos`, and `substr` then takes the rest of the list as the last
    // entry.
    const size_t end = list.find_first_of(";,");
    const std::string entry = TrimControls(list.substr(0, end));
    // Entries that are empty after trimming are skipped, so "a;;b" or a trailing ';' adds nothing.
    if (!entry.empty()) {
      const auto pin = ParsePin(entry);
      if (!pin) return std::nullopt;
      keys.push_back(*pin);
    }
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  // A list of only separators or blanks names no key and is refused like a malformed one.
  if (keys.empty()) return std::nullopt;
  return keys;
}

std::string LowerHex(std::span<const unsigned char> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    // The high nibble comes first: the byte 0x3A becomes "3a".
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

bool IsPinned(const std::vector<KeyPin>& pinned, const KeyPin& key) {
  return std::find(pinned.begin(), pinned.end(), key) != pinned.end();
}

const std::vector<KeyPin>& BuildPinnedKeys() {
  // Parsed once, on first use, and the static is initialised once even with concurrent first
  // callers.
  static const std::vector<KeyPin> keys =
      ParsePinnedKeys(KESTROVA_PUBLISHER_KEYS).value_or(std::vector<KeyPin>{});
  return keys;
}

}  // namespace kestrova

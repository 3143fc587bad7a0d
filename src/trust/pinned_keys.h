#pragma once
// The publishers whose code the program runs, named by the SHA-256 digest of each publisher's public key
// (the DER SubjectPublicKeyInfo of its certificate), so a renewed certificate with the same key still
// matches.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

using KeyPin = std::array<unsigned char, 32>;

// Reads a list of pins: 64 hexadecimal digits each (either letter case), separated by ';' or ',', blanks
// around them ignored, empty entries skipped. Nothing when an entry is malformed or the list names no
// key, so a mistyped option never widens or silently empties what is trusted.
std::optional<std::vector<KeyPin>> ParsePinnedKeys(std::string_view list);

// Two lower-case hexadecimal digits a byte; a pin so becomes the 64 digits the build option takes.
std::string LowerHex(std::span<const unsigned char> bytes);
inline std::string PinHex(const KeyPin& pin) { return LowerHex(pin); }

bool IsPinned(const std::vector<KeyPin>& pinned, const KeyPin& key);

// The pins this build was configured with (KESTROVA_PUBLISHER_KEYS); empty when the option is malformed,
// which makes every check fail.
const std::vector<KeyPin>& BuildPinnedKeys();

}  // namespace kestrova

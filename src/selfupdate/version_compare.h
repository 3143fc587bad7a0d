#pragma once
// The updater's own version against the one the server announces.

#include <string>

namespace kestrova {

inline constexpr const char* kCurrentUpdaterVersion = "3.4";

// True when `newer` is greater than `current`, each read as a decimal number: the digits, with the
// first decimal point (or `decimalSeparator`, the system's) as the separator, later separators and
// everything else dropped, cut to ten characters after a leading "0". So 3.4.1 reads 3.41 and 3.10
// reads 3.1. A new version that does not read as a number is not newer; a current one counts as 0.
bool IsNewerVersion(const std::string& newer, const std::string& current, char decimalSeparator = '.');

}  // namespace kestrova

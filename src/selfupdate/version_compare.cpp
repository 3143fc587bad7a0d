/*
 * Compares version texts by reading each as a decimal number and comparing the two values.
 */
#include "selfupdate/version_compare.h"

#include <charconv>
#include <optional>

namespace kestrova {

namespace {

constexpr size_t kNumberTextLength = 10;

std::optional<double> ReadVersionNumber(const std::string& text, char separator) {
  std::string number = "0";
  bool separatorSeen = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number.push_back(c);
    } else if ((c == '.' || c == separator) && !separatorSeen) {
      number.push_back('.');  // read with a point whatever the system's separator is
      separatorSeen = true;
    }
  }
  // The cut counts the leading "0": "3.4.1" builds "03.41", read as 3.41; an empty text stays "0".
  number.resize(std::min(number.size(), kNumberTextLength));
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Nothing unless from_chars consumes the whole built text.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace

bool IsNewerVersion(const std::string& newer, const std::string& current, char decimalSeparator) {
  const std::optional<double> a = ReadVersionNumber(newer, decimalSeparator);
  if (!a) return false;
  return *a > ReadVersionNumber(current, decimalSeparator).value_or(0.0);
}

}  // namespace kestrova

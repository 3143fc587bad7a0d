/*
 * Percent-encodes text in two ways that share one loop. The loop writes "%" and two upper-case
 * hexadecimal digits for each byte its predicate selects: form values use a 256-entry table, and
 * request-line addresses use a range test.
 */
#include "net/form_encoding.h"

#include <array>

namespace kestrova {

namespace {
constexpr std::array<bool, 256> MakeTable() {
  std::array<bool, 256> t{};
  // Built at compile time: first every control byte and every byte from 128 on, then the listed
  // punctuation and blank. For example, "a b" becomes "a%20b".
  for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = b < 32 || b >= 128;
  for (unsigned char c : std::string_view(" \"#%&'*+-:;<>?[]_`|~")) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kEncoded = MakeTable();

template <typename Escaped>
std::string PercentEncode(std::string_view text, Escaped escaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (escaped(b)) {
      out.push_back('%');
      // The high nibble comes first, then the low one: byte 233 becomes "%E9".
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}
}  // namespace

std::string FormEncode(std::string_view value) {
  return PercentEncode(value, [](unsigned char b) { return kEncoded[b]; });
}

std::string RequestLineAddress(std::string_view address) {
  // The test "b <= ' '" also catches the blank itself, byte 32.
  return PercentEncode(address, [](unsigned char b) { return b <= ' ' || b >= 128; });
}

}  // namespace kestrova

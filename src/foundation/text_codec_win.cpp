/*
 * Maps the system code page to UTF-16 and back with the Windows conversion calls. Each call runs
 * twice: first to learn the output length, then to fill a buffer of exactly that size. Empty input
 * returns at once, because a zero length is not a valid input for these calls.
 */
#include <windows.h>

#include "foundation/text_codec.h"

namespace kestrova {

std::u16string AnsiToUtf16(std::string_view text) {
  if (text.empty()) return {};
  // The explicit input length means no terminator is read or counted in n.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(out.data()),
                      n);
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  // On Windows wchar_t and char16_t are both 16-bit, so the same units are passed unchanged.
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace kestrova

#pragma once
// Conversions between the program's 8-bit texts (system code page), UTF-16 and UTF-8.

#include <string>
#include <string_view>

namespace kestrova {

// System code page <-> UTF-16 (per platform: the Windows code page on Windows, Windows-1252 elsewhere).
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);

// Invalid sequences become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace kestrova

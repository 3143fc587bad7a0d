#pragma once
// Texts from the server that become part of a file name are checked before they are used.

#include <string_view>

namespace kestrova {

// A catalogue id fit to name a file in the data folder: not empty, only ASCII letters, digits, "-", "_"
// and dots between other characters (none first or last, never two in a row), and no device name
// (CON, NUL, COM1 ..., with or without an extension). Anything else is refused like a failed download.
bool IsSafeFileId(std::string_view id);

// An MD5 digest as a file name: exactly 32 hexadecimal digits, either letter case.
bool IsDigestName(std::string_view text);

}  // namespace kestrova

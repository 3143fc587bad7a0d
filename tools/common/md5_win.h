#pragma once
// MD5 digests through CryptoAPI (verify-context RSA provider), as 32 lower-case hexadecimal digits.

#include <windows.h>

#include <optional>
#include <string>

namespace kestrova::tools {

// Reads the open file from its start to its end.
std::optional<std::string> Md5OfFile(HANDLE file);

}  // namespace kestrova::tools

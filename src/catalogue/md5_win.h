#pragma once
// MD5 digests through the system's cryptographic provider.

#include <string>
#include <string_view>

namespace kestrova {

// 32 lower-case hexadecimal digits; empty when the provider or the hash cannot be had.
std::string StringMd5(std::string_view bytes);

}  // namespace kestrova

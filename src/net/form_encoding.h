#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The form-value encoding of request fields: bytes below 32 or from 128 on, and blank " # % & ' * + - : ;
// < > ? [ ] _ ` | ~ become "%" and two upper-case hexadecimal digits; every other byte stays.
std::string FormEncode(std::string_view value);

// The address as it goes on the request line: every byte is kept except blanks, control bytes and bytes
// from 128 on, which no request line may hold raw. Those become "%" and two upper-case hexadecimal digits
// of the byte itself, so no code page ever reinterprets an 8-bit byte.
std::string RequestLineAddress(std::string_view address);

}  // namespace kestrova

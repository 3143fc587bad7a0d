#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The form-value encoding of request fields: bytes below 32 or from 128 on, and blank " # % & ' * + - : ;
// < > ? [ ] _ ` | ~ become "%" and two upper-case hexadecimal digits; every other byte stays.
std::string FormEncode(std::string_view value);

}  // namespace kestrova

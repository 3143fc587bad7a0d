#pragma once

#include <string>

namespace kestrova {

// The variable's value; empty when it is not set (or too long to be a sensible value).
std::string EnvironmentVariable(const char* name);

// The variable's value when set, else `fallback`: how tests and the demo point the program elsewhere.
std::string OverriddenBy(const char* name, const char* fallback);

}  // namespace kestrova

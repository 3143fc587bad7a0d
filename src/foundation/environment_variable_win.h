#pragma once

#include <string>

namespace kestrova {

// The variable's value; empty when it is not set (or too long to be a sensible value).
std::string EnvironmentVariable(const char* name);

}  // namespace kestrova

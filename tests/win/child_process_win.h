#pragma once
// Runs this test program again, for the cases that must start in a fresh process (a value computed once
// per process, a flag read at start).

#include <windows.h>

#include <string>

namespace kestrova::test {

// Starts this program with only the tests that match `filter`, the environment variable `name` set to
// `value` for the child alone, and waits for it to end. Answers the child's process id (0 when it could not
// be started or did not end within a minute).
DWORD RunThisProgram(const std::string& filter, const std::string& name, const std::string& value);

// The value of an environment variable; empty when it is not set.
std::string EnvironmentValue(const std::string& name);

}  // namespace kestrova::test

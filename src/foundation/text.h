#pragma once
// Small text helpers over 8-bit strings (system code page); no locale is involved.

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Only a..z change, so positions in the copy are positions in the original.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Removes leading and trailing characters with codes up to 32.
std::string TrimControls(std::string_view text);

// Tabs become blanks, runs of blanks become one, then both ends are trimmed.
std::string NormaliseBlanks(std::string_view text);

// Removes the run of `c` at the start and the run at the end.
std::string StripChar(std::string_view text, char c);

const char* BoolDigit(bool value);

// The text before its last '/', or the whole text when it has none.
std::string CutAtLastSlash(std::string_view text);

// Splits a command line into parameters the way the program has always read them:
// blanks and control characters separate, a double quote toggles quoting and is dropped.
// The first entry is the program itself.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// True when one of the parameters (the program itself excluded) begins with `sw`, letter case ignored.
bool HasSwitchIn(const std::vector<std::string>& params, std::string_view sw);

}  // namespace kestrova

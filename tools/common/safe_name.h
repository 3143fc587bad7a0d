#pragma once
// Texts from the server that become part of a file name or of a command line are checked first.

#include <string_view>

namespace kestrova::tools {

// A plain file-name piece: not empty, at most 64 characters, no path separators, no "..", no ":", no
// control characters and none of the characters Windows refuses in file names.
bool IsSafeNamePiece(std::string_view text);

// 32 hexadecimal digits, either letter case.
bool IsMd5Hex(std::string_view text);

// Fit to stand between double quotes in a command line: no double quote, no control character.
bool IsQuotable(std::string_view text);

// An http:// or https:// address (scheme in any letter case) fit to stand in quotes, without blanks.
bool IsWebAddress(std::string_view url);

}  // namespace kestrova::tools

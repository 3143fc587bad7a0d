#pragma once
// What passes between the program and the version-detection plug-in: the identifier as the plug-in
// takes it, and the text it answers split into versions.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

inline constexpr size_t kAppVerBufferSize = 65536;
inline constexpr size_t kMaxPluginIdLength = 255;

// One byte holding the length, then the identifier's first 255 characters at most.
std::string LengthPrefixedId(std::string_view id);

// Splits the plug-in's answer: "*", carriage returns and line feeds separate, line breaks before a
// piece are skipped, empty pieces are dropped, and a stretch between a pair of single or double
// quotes is not split (the quotes stay in the piece).
std::vector<std::string> SplitVersionText(std::string_view text);

}  // namespace kestrova

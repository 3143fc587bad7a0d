#pragma once
// How the reference plug-in finds versions: a rule names, per catalogue id, the DisplayName of the
// Uninstall entry that holds the application's version.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::tools {

struct VersionRule {
  std::string id;
  std::string displayName;
};

struct UninstallEntry {
  std::string displayName;
  std::string displayVersion;
};

// One rule per line: id, a tab, the display name. Lines starting with ";" and lines without a tab are
// skipped; both fields are trimmed.
std::vector<VersionRule> ParseVersionRules(std::string_view text);

// The versions of the entries whose display name equals (letter case of a..z ignored) the name a rule
// gives for `id`, in entry order, each distinct version once, joined by "*". Entries without a version
// count as not installed.
std::string InstalledVersions(std::string_view id, const std::vector<VersionRule>& rules,
                              const std::vector<UninstallEntry>& entries);

// A length-prefixed 8-bit string as a text.
std::string FromLengthPrefixed(const unsigned char* text);

// Copies `text` into `out` (of `size` bytes, size > 0), cut to fit, always zero-terminated.
void CopyTerminated(std::string_view text, char* out, std::size_t size);

}  // namespace kestrova::tools

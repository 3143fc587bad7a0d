#include "plugin/version_rules.h"

#include <algorithm>
#include <cstring>

#include "foundation/text.h"

namespace kestrova::tools {

std::vector<VersionRule> ParseVersionRules(std::string_view text) {
  std::vector<VersionRule> rules;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    size_t tab = line.find('\t');
    if (line.empty() || line.front() == ';' || tab == std::string_view::npos) continue;
    VersionRule rule{TrimControls(line.substr(0, tab)), TrimControls(line.substr(tab + 1))};
    if (!rule.id.empty() && !rule.displayName.empty()) rules.push_back(std::move(rule));
  }
  return rules;
}

std::string InstalledVersions(std::string_view id, const std::vector<VersionRule>& rules,
                              const std::vector<UninstallEntry>& entries) {
  std::vector<std::string> found;
  for (const VersionRule& rule : rules) {
    if (rule.id != id) continue;
    for (const UninstallEntry& entry : entries) {
      if (entry.displayVersion.empty() || !EqualsNoCase(entry.displayName, rule.displayName)) continue;
      if (std::find(found.begin(), found.end(), entry.displayVersion) == found.end())
        found.push_back(entry.displayVersion);
    }
  }
  std::string joined;
  for (const std::string& version : found) {
    if (!joined.empty()) joined += '*';
    joined += version;
  }
  return joined;
}

std::string FromLengthPrefixed(const unsigned char* text) {
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void CopyTerminated(std::string_view text, char* out, std::size_t size) {
  std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace kestrova::tools

/*
 * ASCII-only text helpers. Case folding and case-insensitive comparison touch only a..z and A..Z,
 * leaving every other byte as it is, and trimming treats every byte up to 32 as blank.
 * SplitCommandLine breaks a command line into parameters, and HasSwitchIn looks for a switch among
 * them.
 */
#include "foundation/text.h"

namespace kestrova {

namespace {
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Tabs, line ends and other control bytes count as blank, not only the space.
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::string TrimControls(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsControlOrBlank(text[begin])) ++begin;
  while (end > begin && IsControlOrBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string NormaliseBlanks(std::string_view text) {
  // One pass gives what repeating "tabs to blanks, two blanks to one" until nothing changes gives.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') c = ' ';
    // Tabs are turned into blanks first, so "a \t b" becomes "a b"; the final trim also drops
    // other control bytes at the ends.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return TrimControls(out);
}

std::string StripChar(std::string_view text, char c) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == c) ++begin;
  while (end > begin && text[end - 1] == c) --end;
  return std::string(text.substr(begin, end - begin));
}

const char* BoolDigit(bool value) { return value ? "1" : "0"; }

std::string CutAtLastSlash(std::string_view text) {
  const size_t slash = text.rfind('/');
  // "a/b/c" gives "a/b"; text without a slash comes back whole.
  return std::string(slash == std::string_view::npos ? text : text.substr(0, slash));
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> params;
  size_t i = 0;
  while (true) {
    while (i < commandLine.size() && IsControlOrBlank(commandLine[i])) ++i;
    if (i >= commandLine.size()) break;
    std::string param;
    bool quoted = false;
    // Inside quotes, blanks belong to the parameter. Quote marks themselves are dropped and there
    // is no escape, so run "C:\a b" /x gives run, C:\a b and /x. An unclosed quote runs to the
    // end.
    while (i < commandLine.size() && (quoted || !IsControlOrBlank(commandLine[i]))) {
      if (commandLine[i] == '"')
        quoted = !quoted;
      else
        param.push_back(commandLine[i]);
      ++i;
    }
    // An empty pair of quotes still yields an empty parameter.
    params.push_back(std::move(param));
  }
  return params;
}

bool HasSwitchIn(const std::vector<std::string>& params, std::string_view sw) {
  // The loop starts at 1, so the first parameter is never checked. The match is a case-insensitive
  // prefix, so "/s" also matches "/silent".
  for (size_t i = 1; i < params.size(); ++i)
    if (StartsWithNoCase(params[i], sw)) return true;
  return false;
}

}  // namespace kestrova

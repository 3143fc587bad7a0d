/*
 * Turns an identifier into the length-prefixed form the plug-in takes, and cuts the plug-in's
 * answer into version pieces; the two functions share only the header's limits.
 */
#include "catalogue/plugin_text.h"

#include <algorithm>

namespace kestrova {

std::string LengthPrefixedId(std::string_view id) {
  // Clamped so the length fits the one leading byte: an id of 300 characters sends byte 255 and
  // its first 255 characters.
  const size_t length = std::min(id.size(), kMaxPluginIdLength);
  std::string prefixed(1, static_cast<char>(static_cast<unsigned char>(length)));
  prefixed.append(id.substr(0, length));
  return prefixed;
}

std::vector<std::string> SplitVersionText(std::string_view text) {
  auto isLineBreak = [](char c) { return c == '\r' || c == '\n'; };
  auto isQuote = [](char c) { return c == '\'' || c == '"'; };
  auto isSeparator = [&](char c) { return c == '*' || isLineBreak(c) || isQuote(c); };

  std::vector<std::string> pieces;
  const size_t n = text.size();
  size_t pos = 0;
  char openQuote = 0;  // a quote left open runs to the end of the text
  while (pos < n) {
    while (pos < n && isLineBreak(text[pos])) ++pos;
    const size_t head = pos;
    for (;;) {
      while (pos < n && (openQuote ? text[pos] != openQuote : !isSeparator(text[pos]))) ++pos;
      if (pos >= n || !isQuote(text[pos])) break;
      if (openQuote == 0)
        openQuote = text[pos];
      else if (openQuote == text[pos])
        openQuote = 0;
      ++pos;
    }
    if (pos > head) pieces.emplace_back(text.substr(head, pos - head));
    ++pos;  // past the separator
  }
  return pieces;
}

}  // namespace kestrova

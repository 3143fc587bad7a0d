/*
 * Builds one-line JSON objects field by field: each adder writes the quoted name through Name,
 * then its value, and str wraps the collected text in braces.
 */
#include "common/record_log.h"

#include <cstdio>

namespace kestrova::tools {

std::string JsonQuote(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void RecordLine::Name(std::string_view name) {
  // A comma goes before every field but the first, so a line with no fields gives {}.
  if (!body_.empty()) body_ += ", ";
  body_ += JsonQuote(name) + ": ";
}

RecordLine& RecordLine::Text(std::string_view name, std::string_view value) {
  Name(name);
  body_ += JsonQuote(value);
  return *this;
}

RecordLine& RecordLine::Number(std::string_view name, long long value) {
  Name(name);
  body_ += std::to_string(value);
  return *this;
}

RecordLine& RecordLine::Flag(std::string_view name, bool value) {
  Name(name);
  body_ += value ? "true" : "false";
  return *this;
}

std::string RecordLine::str() const { return "{" + body_ + "}"; }

}  // namespace kestrova::tools

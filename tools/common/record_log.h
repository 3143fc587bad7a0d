#pragma once
// What the reference programs were given, kept for the tests. Each program appends one JSON object per
// line to "<program>.log" in the reference folder. Texts are written as the 8-bit bytes the program
// holds; only the double quote, the backslash and control characters are escaped, so a reader decodes a
// line as Windows-1252 before parsing it.

#include <string>
#include <string_view>

namespace kestrova::tools {

class RecordLine {
 public:
  RecordLine& Text(std::string_view name, std::string_view value);
  RecordLine& Number(std::string_view name, long long value);
  RecordLine& Flag(std::string_view name, bool value);
  // The object: {"name": value, ...} in the order the fields were added.
  std::string str() const;

 private:
  void Name(std::string_view name);
  std::string body_;
};

// A JSON string literal of the bytes, quotes included.
std::string JsonQuote(std::string_view bytes);

}  // namespace kestrova::tools

#pragma once
// The tag reader written step by step as the program's format defines it (upper-case copies, first
// opening tag, first closing tag searched from the start, Delphi-style 1-based positions). Slow on
// purpose: it is the reference the fast reader is compared with.

#include <string>

namespace oracle {

inline std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Pos: 1-based position of the first occurrence, 0 when none.
inline size_t Pos(const std::string& needle, const std::string& hay) {
  const size_t at = hay.find(needle);
  return at == std::string::npos ? 0 : at + 1;
}

inline std::string Copy(const std::string& s, long long index, long long count) {
  if (count <= 0 || index < 1 || index > static_cast<long long>(s.size())) return "";
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

inline void Delete(std::string& s, long long index, long long count) {
  if (count <= 0 || index < 1 || index > static_cast<long long>(s.size())) return;
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

inline std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Returns the error text, empty on success.
inline std::string Take(const std::string& name, std::string& source, std::string& value, bool trim) {
  value.clear();
  const std::string upSource = Upper(source);
  const std::string upName = Upper(name);
  const long long p = static_cast<long long>(Pos("<" + upName + ">", upSource));
  if (p == 0) return "Tag " + name + " not found";
  const long long q = static_cast<long long>(Pos("</" + upName + ">", upSource));
  if (q == 0) return "Tag " + name + " not close";
  if (q < p) return "Tag " + name + " error";
  const long long n = static_cast<long long>(name.size());
  value = Copy(source, p + n + 2, q - p - n - 2);
  Delete(source, p, n + 3 + q - p);
  if (trim) value = Trim(value);
  return "";
}

}  // namespace oracle

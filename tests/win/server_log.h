#pragma once
// What the Wine tests read of the world outside Wine: host paths handed over in the environment, and the
// reference server's request log (one JSON line per request, in $KESTROVA_SERVER_LOG).

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kestrova::testing {

// A host path handed over in the environment variable, as Wine shows it.
inline std::string HostPath(const char* variable) {
  const char* value = std::getenv(variable);
  std::string path = std::string("Z:") + (value ? value : "/nonexistent");
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

inline std::vector<std::string> ServerLog() {
  std::ifstream in(HostPath("KESTROVA_SERVER_LOG"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline int Requests(const std::string& path) {
  int n = 0;
  for (const auto& line : ServerLog())
    n += line.find("\"path\": \"" + path + "\"") != std::string::npos ? 1 : 0;
  return n;
}

inline std::string LastRequest(const std::string& path) {
  std::string last;
  for (const auto& line : ServerLog()) {
    if (line.find("\"path\": \"" + path + "\"") != std::string::npos) last = line;
  }
  return last;
}

}  // namespace kestrova::testing

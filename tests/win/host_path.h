#pragma once
// Host (Linux) paths as the programs under Wine name them: the whole host file system is drive Z:.

#include <string>

namespace kestrova::test {

inline std::string WindowsPath(std::string hostPath) {
  for (char& c : hostPath)
    if (c == '/') c = '\\';
  return "Z:" + hostPath;
}

}  // namespace kestrova::test

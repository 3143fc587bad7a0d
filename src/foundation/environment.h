#pragma once
// The portable rules behind the environment helpers: the descriptive Windows name.

#include <cstdint>
#include <string>

namespace kestrova {

// What the system's extended version query reports, plus the two facts the name also depends on.
struct OsVersionRecord {
  bool queryOk = true;
  uint32_t platformId = 2;  // 0 Win32s, 1 Windows 9x, 2 NT
  uint32_t major = 0, minor = 0, build = 0;
  std::string csd;          // service-pack text
  uint16_t suiteMask = 0;
  uint8_t productType = 1;  // 1 workstation; other values are servers
  int r2Metric = 0;         // system metric 89 (SM_SERVERR2)
  bool wow64 = false;       // a 32-bit process on 64-bit Windows
};

// The "so" text: name, edition, service pack and " [64 bit]" or " [32 bit]".
std::string WindowsNameFor(const OsVersionRecord& v);

}  // namespace kestrova

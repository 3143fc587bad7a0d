/*
 * Builds a readable Windows name from a version record. The platform id picks the family; on NT,
 * early major versions return straight away, and later ones are named by major/minor version with
 * productType 1 choosing the workstation names over the server names. An unrecognised version
 * falls back to "major.minor build N csd". The bitness tag is appended only on the paths that
 * reach the end.
 */
#include "foundation/environment.h"

#include "foundation/text.h"

namespace kestrova {

namespace {

std::string WorkstationName(const OsVersionRecord& v, const std::string& edition, const std::string& csd) {
  const auto is = [&](uint32_t major, uint32_t minor) { return v.major == major && v.minor == minor; };
  // Example: edition "Home " gives "Windows XP Home Edition " + csd; with no edition the result is
  // "Windows XP " + csd.
  if (is(5, 1)) return "Windows XP " + (edition.empty() ? edition : edition + "Edition ") + csd;
  if (is(5, 2)) return "Windows XP Professional " + csd;
  if (is(6, 0)) return "Windows Vista " + edition + csd;
  if (is(6, 1)) return "Windows 7 " + csd;
  if (is(6, 2)) return "Windows 8 " + csd;
  if (is(6, 3)) return "Windows 8.1 " + csd;
  return "";
}

std::string ServerName(const OsVersionRecord& v, const std::string& csd) {
  const auto is = [&](uint32_t major, uint32_t minor) { return v.major == major && v.minor == minor; };
  if (is(5, 1)) return "Windows XP " + csd;
  if (is(5, 2)) {
    if (v.suiteMask & 0x8000) return "Windows Home Server " + csd;
    // Only a zero r2Metric gives the plain 2003 name.
    return (v.r2Metric == 0 ? "Windows Server 2003 " : "Windows Server 2003 R2 ") + csd;
  }
  if (is(6, 0)) return "Windows Server 2008 " + csd;
  if (is(6, 1)) return "Windows Server 2008 R2 " + csd;
  if (is(6, 2)) return "Windows Server 2012 " + csd;
  if (is(6, 3)) return "Windows Server 2012 R2 " + csd;
  return "";
}

}  // namespace

std::string WindowsNameFor(const OsVersionRecord& v) {
  if (!v.queryOk) return "Unknown";
  std::string name;
  if (v.platformId == 0) {
    name = "Windows 3.1";
  } else if (v.platformId == 1) {
    name = v.minor == 0 ? "Windows 95" : v.minor == 10 ? "Windows 98" : v.minor == 90 ? "Windows Me" : "";
  } else if (v.platformId == 2) {
    // These early returns carry no bitness tag.
    if (v.major == 3) return "Windows NT 3.51";
    if (v.major == 4) return "Windows NT 4.0";
    if (v.major == 5 && v.minor == 0) return "Windows 2000";
    std::string edition;
    if (v.suiteMask & 0x0200) edition = "Home ";
    // This is tested after the Home bit, so when both bits are set the edition is "Enterprise ".
    if (v.suiteMask & 0x0002) edition = "Enterprise ";
    const std::string csd = TrimControls(v.csd);
    name = TrimControls(v.productType == 1 ? WorkstationName(v, edition, csd) : ServerName(v, csd));
  }
  name = NormaliseBlanks(name);
  // Example: major 10, minor 0, build 19045 with an empty csd gives "10.0 build 19045", with the
  // trailing blank trimmed.
  if (name.empty())
    name = TrimControls(std::to_string(v.major) + "." + std::to_string(v.minor) + " build " + std::to_string(v.build) +
                        " " + v.csd);
  return name + (v.wow64 ? " [64 bit]" : " [32 bit]");
}

}  // namespace kestrova

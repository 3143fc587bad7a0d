/*
 * Checks that WindowsNameFor turns an OsVersionRecord from the version query into a display name,
 * using one record for each row of its name table. Nt builds an NT-platform record with a fixed
 * build, and each case then sets the service-pack text, product type, suite mask and 64-bit flag.
 * Records for the older platforms and for a failed query are built by hand, since they leave the
 * NT fields unset.
 */
#include "foundation/environment.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

OsVersionRecord Nt(uint32_t major, uint32_t minor, const char* csd, uint8_t productType = 1, uint16_t suite = 0,
                   bool wow64 = false) {
  OsVersionRecord v;
  v.platformId = 2;
  v.major = major;
  v.minor = minor;
  v.build = 7601;
  v.csd = csd;
  v.productType = productType;
  v.suiteMask = suite;
  v.wow64 = wow64;
  return v;
}

TEST(WindowsName, EveryVersionRow) {
  OsVersionRecord failed;
  // A failed query is named "Unknown" whatever its other fields hold.
  failed.queryOk = false;
  OsVersionRecord win98 = Nt(4, 10, "");
  win98.platformId = 1;
  OsVersionRecord win31;
  win31.platformId = 0;
  OsVersionRecord r2 = Nt(5, 2, "Service Pack 2", 3);
  // This record is the Server 2003 case with r2Metric set, and that field alone adds "R2" to the
  // name.
  r2.r2Metric = 1;
  OsVersionRecord ten = Nt(10, 0, "");
  // Versions beyond the table are named only by major.minor and build, so the build set here must
  // appear in the expected text.
  ten.build = 19045;
  const std::pair<OsVersionRecord, std::string> cases[] = {
      {failed, "Unknown"},
      {win31, "Windows 3.1 [32 bit]"},
      {win98, "Windows 98 [32 bit]"},
      {Nt(4, 0, "Service Pack 6"), "Windows NT 4.0"},
      {Nt(5, 0, "Service Pack 4", 1, 0, true), "Windows 2000"},
      {Nt(5, 1, "Service Pack 3", 1, 0x0200), "Windows XP Home Edition Service Pack 3 [32 bit]"},
      {Nt(5, 1, "Service Pack 3"), "Windows XP Service Pack 3 [32 bit]"},
      {Nt(5, 2, "Service Pack 2", 1, 0, true), "Windows XP Professional Service Pack 2 [64 bit]"},
      {Nt(6, 0, "Service Pack 2", 1, 0x0202), "Windows Vista Enterprise Service Pack 2 [32 bit]"},
      {Nt(6, 1, "Service Pack 1", 1, 0, true), "Windows 7 Service Pack 1 [64 bit]"},
      {Nt(6, 2, ""), "Windows 8 [32 bit]"},
      {Nt(6, 3, "", 1, 0, true), "Windows 8.1 [64 bit]"},
      {Nt(5, 2, "Service Pack 2", 3), "Windows Server 2003 Service Pack 2 [32 bit]"},
      {r2, "Windows Server 2003 R2 Service Pack 2 [32 bit]"},
      {Nt(5, 2, "", 3, 0x8000), "Windows Home Server [32 bit]"},
      {Nt(6, 1, "Service Pack 1", 3, 0, true), "Windows Server 2008 R2 Service Pack 1 [64 bit]"},
      {Nt(6, 3, "", 2), "Windows Server 2012 R2 [32 bit]"},
      {ten, "10.0 build 19045 [32 bit]"},
  };
  // The NT 4.0 and 2000 rows expect neither the service pack nor a bit suffix, even though their
  // records carry both.
  for (const auto& [record, name] : cases) EXPECT_EQ(WindowsNameFor(record), name);
}

}  // namespace
}  // namespace kestrova

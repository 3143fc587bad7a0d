#include "selfupdate/version_compare.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(VersionCompare, AgainstTheProgramsVersion) {
  const struct {
    const char* offered;
    bool newer;
  } cases[] = {
      {"3.4", false},    {"3.41", true}, {"3.4.1", true}, {"4", true}, {"3.10", false},
      {"3.09", false},   {"3.5", true},  {"v3.5b", true}, {"", false}, {"abc", false},
      {" 3.40 ", false}, {"3,5", true},  // a comma is no separator where the system uses a point: 035
  };
  for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(c.offered, "3.4"), c.newer) << c.offered;
}

TEST(VersionCompare, TenCharacterCut) {
  // "0" + nine more characters count: 3.4000000|9 and 3.4000000 are the same number.
  EXPECT_FALSE(IsNewerVersion("3.40000009", "3.4"));
  EXPECT_TRUE(IsNewerVersion("3.4000001", "3.4"));
  EXPECT_FALSE(IsNewerVersion("123456789012", "123456789"));  // both read 0123456789
  EXPECT_TRUE(IsNewerVersion("1", "garbage"));                // an unreadable current version counts as 0
  EXPECT_FALSE(IsNewerVersion("0", "garbage"));
}

TEST(VersionCompare, CommaAsTheSystemsDecimalSeparator) {
  EXPECT_TRUE(IsNewerVersion("3.5", "3.4", ','));
  EXPECT_TRUE(IsNewerVersion("3,5", "3,4", ','));
  EXPECT_FALSE(IsNewerVersion("3,10", "3.4", ','));
  EXPECT_TRUE(IsNewerVersion("3.4.1", "3,4", ','));
}

}  // namespace
}  // namespace kestrova

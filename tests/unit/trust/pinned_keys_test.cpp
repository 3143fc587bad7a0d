/*
 * Checks parsing the list of pinned key hashes and testing a key against it. A list is either read
 * whole into pins of 64 hex digits or refused, and membership needs every byte to match.
 */
#include "trust/pinned_keys.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

const std::string kA = "67bb7cde21661afd2be6f296f83af93b751d13a873c6f87d1bc26f458469df30";
const std::string kB = "AE45C715AAA79287CFD88BE9AD9262D673A1B6368851DC8F1F54FF99D5A0D471";

TEST(PinnedKeys, ListsAreReadOrRefusedWhole) {
  struct Case {
    std::string list;
    std::vector<std::string> pins;  // empty: refused
  };
  // Pins print back in lower case through PinHex, whatever case the list used.
  const std::string lowerB = "ae45c715aaa79287cfd88be9ad9262d673a1b6368851dc8f1f54ff99d5a0d471";
  // Entries split on ; or , and blanks around them are trimmed. Empty entries are skipped, but a
  // list that names no key or holds any malformed entry is refused outright.
  const Case cases[] = {
      {kA, {kA}},
      {kA + ";" + kB, {kA, lowerB}},
      {kA + "," + kB, {kA, lowerB}},
      {" " + kA + " ;\t" + kB + " ", {kA, lowerB}},
      {kA + ";", {kA}},           // a trailing separator
      {";;" + kA + ",,", {kA}},   // empty entries
      {kA + ";" + kA, {kA, kA}},  // a repeat harms nothing
      {"", {}},
      {" ; , ", {}},                            // names no key
      {kA.substr(1), {}},                       // 63 digits
      {kA + "0", {}},                           // 65 digits
      {kA + ";" + kB.substr(0, 63) + "G", {}},  // one bad entry spoils the list
      {kA + " " + kB, {}},                      // a blank is no separator
      {"0x" + kA.substr(2), {}},                // no prefix
      {"67:bb:7c:de:21:66:1a:fd:2b:e6:f2:96:f8:3a:f9:3b", {}},
  };
  for (const auto& c : cases) {
    const auto keys = ParsePinnedKeys(c.list);
    if (c.pins.empty()) {
      EXPECT_FALSE(keys) << c.list;
      continue;
    }
    ASSERT_TRUE(keys) << c.list;
    ASSERT_EQ(keys->size(), c.pins.size()) << c.list;
    for (size_t i = 0; i < c.pins.size(); ++i) EXPECT_EQ(PinHex((*keys)[i]), c.pins[i]) << c.list;
  }
}

TEST(PinnedKeys, MembershipComparesWholeKeys) {
  const auto keys = ParsePinnedKeys(kA + "," + kB);
  ASSERT_TRUE(keys);
  const auto a = ParsePinnedKeys(kA);
  ASSERT_TRUE(a);
  EXPECT_TRUE(IsPinned(*keys, a->front()));
  KeyPin nearA = a->front();
  // Flipping one bit of the last byte must make the key unpinned.
  nearA.back() ^= 1;  // differs in the last byte only
  EXPECT_FALSE(IsPinned(*keys, nearA));
  EXPECT_FALSE(IsPinned({}, a->front()));
}

// An empty built-in list would leave every signer unknown, as NoPinsTrustNothing shows.
TEST(PinnedKeys, TheBuildPinsAtLeastOneKey) { EXPECT_FALSE(BuildPinnedKeys().empty()); }

}  // namespace
}  // namespace kestrova

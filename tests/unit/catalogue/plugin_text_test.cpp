/*
 * Tests two plugin text helpers: the length-prefixed identifier and the splitting of a version
 * list into pieces.
 */
#include "catalogue/plugin_text.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(PluginText, IdentifierIsLengthPrefixedAndCutAt255) {
  EXPECT_EQ(LengthPrefixedId("abc"), std::string("\x03"
                                                 "abc"));
  EXPECT_EQ(LengthPrefixedId(""), std::string(1, '\0'));
  const std::string longId(300, 'i');
  // One length byte limits the identifier to 255 characters: 300 are cut to 255, the prefix byte
  // is 255, 256 bytes in all.
  const std::string prefixed = LengthPrefixedId(longId);
  ASSERT_EQ(prefixed.size(), 256u);
  EXPECT_EQ(static_cast<unsigned char>(prefixed[0]), 255);
  EXPECT_EQ(prefixed.substr(1), longId.substr(0, 255));
}

TEST(PluginText, VersionTextSplitting) {
  const struct {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {}},
      {"1.0", {"1.0"}},
      {"2.1*2.0", {"2.1", "2.0"}},
      {"**1.0***2.0*", {"1.0", "2.0"}},
      {"\r\n\r\n1.0\r\n2.0", {"1.0", "2.0"}},
      {"1.0\n*\r2.0", {"1.0", "2.0"}},
      {" 1.0 * 2.0 ", {" 1.0 ", " 2.0 "}},  // blanks do not separate and are kept
      {"\"1*2\"*3", {"\"1*2\"", "3"}},
      {"a'b*c'd*e", {"a'b*c'd", "e"}},
      {"'x\"*y'*z", {"'x\"*y'", "z"}},  // the other quote does not close the stretch
      {"\"open*never*closed", {"\"open*never*closed"}},
  };
  // Stars, CR and LF separate, and empty pieces are dropped. A double or single quote protects
  // separators until the same quote closes it, and an unclosed quote runs to the end.
  for (const auto& c : cases) EXPECT_EQ(SplitVersionText(c.text), c.pieces) << c.text;
}

}  // namespace
}  // namespace kestrova

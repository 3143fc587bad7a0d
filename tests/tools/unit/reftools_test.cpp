// Portable pieces of the reference programs: the plug-in's rules, the setup's options and the checks
// on server texts that become file names or command-line values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/safe_name.h"
#include "plugin/version_rules.h"
#include "sample-setup/setup_options.h"

namespace kestrova::tools {
namespace {

TEST(SafeName, RefusesWhatCouldLeaveTheFolder) {
  struct Case {
    const char* text;
    bool safe;
  } cases[] = {
      {"101", true},       {"kiln_x64", true}, {"Caf\xe9", true},  {"", false},      {"..", false},
      {"a..b", false},     {"a/b", false},     {"a\\b", false},    {"c:x", false},   {"a\tb", false},
      {"a\"b", false},     {"a*", false},      {"name.", false},   {"name ", false},
      {"0123456789012345678901234567890123456789012345678901234567890123456789", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeNamePiece(c.text), c.safe) << c.text;
}

TEST(SafeName, DigestsAreThirtyTwoHexDigits) {
  EXPECT_TRUE(IsMd5Hex("0123456789abcdefABCDEF0123456789"));
  EXPECT_FALSE(IsMd5Hex("0123456789abcdefABCDEF012345678"));
  EXPECT_FALSE(IsMd5Hex("0123456789abcdefABCDEF012345678g"));
  EXPECT_FALSE(IsMd5Hex("..\\..\\..\\windows\\system32\\x.exe"));
  EXPECT_TRUE(IsQuotable("Packrat Archiver (64-bit)"));
  EXPECT_FALSE(IsQuotable("a\" /evil"));
  EXPECT_FALSE(IsQuotable("a\r\nb"));
}

TEST(VersionRules, ParsesLinesAndSkipsComments) {
  auto rules = ParseVersionRules("; comment\r\n101\tLarchfield Browser\r\n\r\nno tab here\n 402 \t Packrat \n\t\n");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].id, "101");
  EXPECT_EQ(rules[0].displayName, "Larchfield Browser");
  EXPECT_EQ(rules[1].id, "402");
  EXPECT_EQ(rules[1].displayName, "Packrat");
}

TEST(VersionRules, JoinsDistinctVersionsInEntryOrder) {
  std::vector<VersionRule> rules = {{"1", "Foo"}, {"2", "Bar"}};
  std::vector<UninstallEntry> entries = {
      {"Foo", "2.0"}, {"Other", "9"}, {"FOO", "1.5"}, {"Foo", "2.0"}, {"Foo", ""}, {"Foo Pro", "7"}};
  EXPECT_EQ(InstalledVersions("1", rules, entries), "2.0*1.5");
  EXPECT_EQ(InstalledVersions("2", rules, entries), "");
  EXPECT_EQ(InstalledVersions("3", rules, entries), "");
}

TEST(VersionRules, LengthPrefixedIdsAndBufferBounds) {
  const unsigned char id[] = {3, '1', '0', '1', '9', '9'};
  EXPECT_EQ(FromLengthPrefixed(id), "101");
  const unsigned char empty[] = {0};
  EXPECT_EQ(FromLengthPrefixed(empty), "");
  char out[4] = {'x', 'x', 'x', 'x'};
  CopyTerminated("1.2.3.4", out, sizeof out);
  EXPECT_EQ(std::string(out), "1.2");
}

TEST(SetupOptions, ReadsInstallAndUninstallCommandLines) {
  std::string error;
  auto install = ParseSetupOptions(
      {"setup", "/silent", "/id=402", "/name=Packrat Archiver (64-bit)", "/version=9.20", "/view=64", "/icon=C:\\i.ico"},
      error);
  ASSERT_TRUE(install) << error;
  EXPECT_EQ(install->id, "402");
  EXPECT_EQ(install->name, "Packrat Archiver (64-bit)");
  EXPECT_EQ(install->version, "9.20");
  EXPECT_EQ(install->iconFile, "C:\\i.ico");
  EXPECT_TRUE(install->view64);
  EXPECT_FALSE(install->uninstall);
  auto uninstall = ParseSetupOptions({"setup", "/uninstall", "/id=101"}, error);
  ASSERT_TRUE(uninstall) << error;
  EXPECT_TRUE(uninstall->uninstall);
  EXPECT_FALSE(uninstall->view64);
  EXPECT_EQ(SampleUninstallKeyName("101"), "KestrovaSample_101");
}

TEST(SetupOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {"setup", "/name=A", "/version=1"},                         // no id
      {"setup", "/id=..\\..\\x", "/name=A", "/version=1"},         // id that is a path
      {"setup", "/id=1", "/version=1"},                           // no name
      {"setup", "/id=1", "/name=A"},                              // no version
      {"setup", "/id=1", "/name=A", "/version=1", "/view=16"},    // unknown view
      {"setup", "/id=1", "/name=A", "/version=1", "/reboot"},     // unknown option
  };
  for (const auto& params : bad) {
    std::string error;
    EXPECT_FALSE(ParseSetupOptions(params, error)) << params[1];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace kestrova::tools

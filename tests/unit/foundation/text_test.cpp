/*
 * Checks the small text helpers that tidy names read from the system, trim characters, cut an
 * address back to its folder, and split a command line into parameters in which switches are then
 * looked up.
 */
#include "foundation/text.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Text, NormaliseBlanks) {
  // Runs of blanks and tabs inside become one space, and blanks, line breaks and zero bytes at
  // either end are removed.
  const std::pair<std::string, std::string> cases[] = {
      {"  Owner ", "Owner"},
      {"MY\tPC  NAME", "MY PC NAME"},
      {"a \t \t b", "a b"},
      {std::string("user\0", 5), "user"},  // the terminating zero a system call counted
      {"\r\nx\r\n", "x"},
      {"", ""},
      {" \t ", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormaliseBlanks(in), out) << in;
}

TEST(Text, StripCharAndCutAtLastSlash) {
  EXPECT_EQ(StripChar("..a.b..", '.'), "a.b");
  // A text made only of the stripped character becomes empty.
  EXPECT_EQ(StripChar("....", '.'), "");
  EXPECT_EQ(CutAtLastSlash("http://h/kit/k.exe"), "http://h/kit");
  // Without a slash the text comes back whole.
  EXPECT_EQ(CutAtLastSlash("noslash"), "noslash");
}

TEST(Text, CommandLineSplittingAndSwitches) {
  // Quotes group words and are then dropped, and a double blank between parameters produces no
  // empty parameter.
  const auto params = SplitCommandLine(R"("C:\Program Files\K\k.exe"  -startup "-x=C:\a b.xml" -FORCEstartNOW)");
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0], R"(C:\Program Files\K\k.exe)");
  EXPECT_EQ(params[1], "-startup");
  EXPECT_EQ(params[2], R"(-x=C:\a b.xml)");
  // Matching ignores letter case and accepts a parameter that begins with the switch, so
  // -FORCEstartNOW counts as -forcestart.
  EXPECT_TRUE(HasSwitchIn(params, "-forcestart"));
  EXPECT_FALSE(HasSwitchIn(params, "-install"));
  // The program's own path never counts as a switch.
  EXPECT_FALSE(HasSwitchIn(SplitCommandLine("-forcestart.exe"), "-forcestart"));
}

}  // namespace
}  // namespace kestrova

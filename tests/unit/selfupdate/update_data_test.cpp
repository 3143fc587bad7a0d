/*
 * Checks the self-update text helpers: the companion updater's command line, and reading a version
 * file and a forced-update element into a version and updater data. Each case compares exact
 * output strings, so these literals pin down the formats.
 */
#include "selfupdate/update_data.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(UpdateData, CommandLine) {
  // The path holding a space comes out quoted, an empty version still gives a bare VER: argument,
  // and the whole FILE: argument is quoted.
  EXPECT_EQ(CompanionCommandLine("C:\\P F\\tarnupd.exe", "RPD", "", "C:\\T\\2024-1-5_13-7-9-123.xml"),
            "\"C:\\P F\\tarnupd.exe\" APP:RPD VER: \"FILE:C:\\T\\2024-1-5_13-7-9-123.xml\"");
}

TEST(UpdateData, VersionFile) {
  const std::string page = "http://s/download.htm";
  VersionFile v = ReadVersionFile(
      "<UPDATE_VER> 3.5 </UPDATE_VER><update_url>x</update_url><UPDATER_DATA>\r\n<URL>u</URL> "
      "</UPDATER_DATA>",
      page);
  EXPECT_EQ(v.newVersion, "3.5");
  // Tags match in either case, the version is trimmed, line breaks and blanks between elements are
  // dropped, and a DEFAULT element holding the page is added last.
  EXPECT_EQ(v.updaterData,
            "<UPDATER_DATA><URL>u</URL><DEFAULT>http://s/download.htm</DEFAULT></UPDATER_DATA>");
  v = ReadVersionFile("<UPDATE_VER>3.5</UPDATE_VER><UPDATER_DATA>d</UPDATER_DATA>", page);  // no UPDATE_URL
  EXPECT_EQ(v.newVersion, "3.5");
  EXPECT_TRUE(v.updaterData.empty());
  v = ReadVersionFile("<UPDATE_VER>3.5</UPDATE_VER><UPDATE_URL>x</UPDATE_URL><UPDATER_DATA> </UPDATER_DATA>",
                      page);
  EXPECT_TRUE(v.updaterData.empty());
  EXPECT_TRUE(ReadVersionFile("", page).newVersion.empty());
}

TEST(UpdateData, ForcedUpdateElement) {
  const std::string root = "http://s";
  EXPECT_FALSE(ReadForcedUpdate("<apps></apps>", root).required);
  EXPECT_FALSE(ReadForcedUpdate("<RPD_UPDATE_XML> </RPD_UPDATE_XML>", root).required);
  ForcedUpdate f = ReadForcedUpdate(
      "<RPD_UPDATE_XML><UPDATE_VER>9</UPDATE_VER><UPDATER_DATA>d</UPDATER_DATA></RPD_UPDATE_XML>", root);
  EXPECT_TRUE(f.required);
  EXPECT_EQ(f.updaterData, "<UPDATER_DATA>d<DEFAULT>http://s</DEFAULT></UPDATER_DATA>");
  f = ReadForcedUpdate("<RPD_UPDATE_XML><UPDATE_VER>9</UPDATE_VER></RPD_UPDATE_XML>", root);
  EXPECT_TRUE(f.required);
  EXPECT_TRUE(f.updaterData.empty());
}

}  // namespace
}  // namespace kestrova

/*
 * Checks the request descriptions built for each server endpoint: path, mode, and the ordered form
 * fields with their values, plus the run identifier. Names flattens a RequestSpec into its field
 * names, prefixing file fields with "file:", so one comparison checks both the order and the kind
 * of every field. Sample builds the same identity each time, with only the 64-bit flag varying.
 */
#include "net/endpoints.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

std::vector<std::string> Names(const RequestSpec& desc) {
  std::vector<std::string> names;
  for (const RequestField& f : desc.fields) names.push_back(f.isFile ? "file:" + f.name : f.name);
  return names;
}

Identity Sample(bool x64) {
  Identity id;
  id.pc = "PC";
  id.so = "Windows 7 [64 bit]";
  id.usr = "Owner";
  id.ses = "#@0000002A@#C:\\k.exe ";
  id.x64 = x64;
  return id;
}

TEST(Endpoints, PathsFormsAndFieldOrder) {
  using V = std::vector<std::string>;
  const RequestSpec apps = GetAppsRequest(Sample(false));
  EXPECT_EQ(apps.path, "/get-apps.php");
  EXPECT_EQ(apps.mode, 0);
  // The fields follow a fixed order, with ver first; x64 is sent as "0" or "1".
  EXPECT_EQ(Names(apps), (V{"ver", "pc", "so", "usr", "ses", "lng", "x64"}));
  EXPECT_EQ(apps.fields[0].value, "3.4");
  EXPECT_EQ(apps.fields[5].value, "");  // built-in English: present and empty
  EXPECT_EQ(apps.fields[6].value, "0");
  EXPECT_EQ(GetAppsRequest(Sample(true)).fields[6].value, "1");

  const RequestSpec dll = DllRequest();
  EXPECT_EQ(dll.path, "/dll.php");
  EXPECT_TRUE(dll.fields.empty());

  EXPECT_EQ(Names(UpdateCheckRequest(Sample(false), "C:\\t\\a.tmp")), (V{"ver", "pc", "so", "usr", "file:APPS", "ses"}));
  const RequestSpec check64 = UpdateCheckRequest(Sample(true), "C:\\t\\a.tmp");
  EXPECT_EQ(check64.mode, 2);
  // With x64 set, the update check puts x64 right after ver and uses mode 2; without it there is
  // no x64 field at all. The APPS file field carries the temporary file's path as its value.
  EXPECT_EQ(Names(check64), (V{"ver", "x64", "pc", "so", "usr", "file:APPS", "ses"}));
  EXPECT_EQ(check64.fields[1].value, "1");
  EXPECT_EQ(check64.fields[5].value, "C:\\t\\a.tmp");

  const RequestSpec install = GetAppRequest(Sample(false), {"12", "", "7"});  // an empty piece sends nothing
  // "12" and "7" each become an app[] field, in order, and upd is "1".
  EXPECT_EQ(Names(install), (V{"app[]", "app[]", "ver", "upd", "ses"}));
  EXPECT_EQ(install.fields[1].value, "7");
  EXPECT_EQ(install.fields[3].value, "1");

  const RequestSpec news = GetNewsRequest(5, 0, -1, 9000000000LL);
  // The four numbers fill id1, id2, id4 and id8 in that order; 9000000000 does not fit in 32 bits
  // and is still written in full, while vj and vi carry the fixed values 3 and 4.
  EXPECT_EQ(Names(news), (V{"id1", "id2", "id4", "id8", "vj", "vi"}));
  EXPECT_EQ(news.fields[3].value, "9000000000");
  EXPECT_EQ(news.fields[4].value, "3");
  EXPECT_EQ(news.fields[5].value, "4");

  EXPECT_EQ(Names(SubmitNewAppsRequest("f")), (V{"file:APPS"}));
  const RequestSpec icon = IconRequest("42");
  EXPECT_EQ(icon.path, "/htm/icons/42.ico");
  EXPECT_EQ(icon.mode, 1);
}

TEST(Endpoints, RunIdentifier) {
  // The identifier is "#@", the number as eight uppercase hex digits, "@#", the path, a space and
  // the arguments; the space stays even when the arguments are empty.
  EXPECT_EQ(MakeRunIdentifier(0x2A, "C:\\K\\k.exe", ""), "#@0000002A@#C:\\K\\k.exe ");
  EXPECT_EQ(MakeRunIdentifier(0xDEADBEEF, "k.exe", "-startup"), "#@DEADBEEF@#k.exe -startup");
}

}  // namespace
}  // namespace kestrova

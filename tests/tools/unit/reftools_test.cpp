// Portable pieces of the reference programs: the plug-in's rules, the setup's options and the checks
// on server texts that become file names or command-line values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/safe_name.h"
#include "foundation/text.h"
#include "plugin/version_rules.h"
#include "sample-setup/setup_options.h"

namespace kestrova::tools {
namespace {

// IsSafeNamePiece decides whether a server text may become part of a file name. Accepted here are
// digits, an underscore and a byte above 0x7f. Refused are the empty text, "..", anywhere in the
// piece, either slash, a colon, a tab, a double quote, a star, a trailing dot or blank, and a
// 70-character run of digits, so some length limit lies below 70.
TEST(SafeName, RefusesWhatCouldLeaveTheFolder) {
  struct Case {
    const char* text;
    bool safe;
  } cases[] = {
      {"101", true},
      {"kiln_x64", true},
      {"Caf\xe9", true},
      {"", false},
      {"..", false},
      {"a..b", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:x", false},
      {"a\tb", false},
      {"a\"b", false},
      {"a*", false},
      {"name.", false},
      {"name ", false},
      {"0123456789012345678901234567890123456789012345678901234567890123456789", false},
  };
  // Streaming the text names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(IsSafeNamePiece(c.text), c.safe) << c.text;
}

// IsMd5Hex wants exactly 32 hexadecimal digits, in either letter case. With 31 digits, or with a
// 'g' as the 32nd character, it fails, and so does a path.
TEST(SafeName, DigestsAreThirtyTwoHexDigits) {
  EXPECT_TRUE(IsMd5Hex("0123456789abcdefABCDEF0123456789"));
  EXPECT_FALSE(IsMd5Hex("0123456789abcdefABCDEF012345678"));
  EXPECT_FALSE(IsMd5Hex("0123456789abcdefABCDEF012345678g"));
  EXPECT_FALSE(IsMd5Hex("..\\..\\..\\windows\\system32\\x.exe"));
  // IsQuotable refuses a double quote and line breaks. Either would end or split a value once it
  // is put in quotes on a command line.
  EXPECT_TRUE(IsQuotable("Packrat Archiver (64-bit)"));
  EXPECT_FALSE(IsQuotable("a\" /evil"));
  EXPECT_FALSE(IsQuotable("a\r\nb"));
}

// Lines end with "\r\n" or "\n". A line starting with ';' is a comment. Blank lines and lines
// without a tab are skipped. Id and name are trimmed, so " 402 \t Packrat " gives "402" and
// "Packrat". The "\t\n" line yields nothing, which is why only two rules come back.
TEST(VersionRules, ParsesLinesAndSkipsComments) {
  auto rules =
      ParseVersionRules("; comment\r\n101\tLarchfield Browser\r\n\r\nno tab here\n 402 \t Packrat \n\t\n");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].id, "101");
  EXPECT_EQ(rules[0].displayName, "Larchfield Browser");
  EXPECT_EQ(rules[1].id, "402");
  EXPECT_EQ(rules[1].displayName, "Packrat");
}

// Rule "1" names Foo. Matching ignores letter case, so "FOO" counts, but a longer name such as
// "Foo Pro" does not. Empty versions and repeats are skipped, and the rest are joined with '*' in
// entry order, so 2.0 then 1.5 give "2.0*1.5". Rule "2" matches no entry and id "3" has no rule;
// both give an empty text.
TEST(VersionRules, JoinsDistinctVersionsInEntryOrder) {
  std::vector<VersionRule> rules = {{"1", "Foo"}, {"2", "Bar"}};
  std::vector<UninstallEntry> entries = {{"Foo", "2.0"}, {"Other", "9"}, {"FOO", "1.5"},
                                         {"Foo", "2.0"}, {"Foo", ""},    {"Foo Pro", "7"}};
  EXPECT_EQ(InstalledVersions("1", rules, entries), "2.0*1.5");
  EXPECT_EQ(InstalledVersions("2", rules, entries), "");
  EXPECT_EQ(InstalledVersions("3", rules, entries), "");
}

// The leading byte is the count. With a count of 3, only "101" is taken and the trailing bytes are
// ignored, while a count of 0 gives an empty text.
TEST(VersionRules, LengthPrefixedIdsAndBufferBounds) {
  const unsigned char id[] = {3, '1', '0', '1', '9', '9'};
  EXPECT_EQ(FromLengthPrefixed(id), "101");
  const unsigned char empty[] = {0};
  EXPECT_EQ(FromLengthPrefixed(empty), "");
  // CopyTerminated fills at most size minus one bytes, then a terminator. The four-byte buffer
  // ends up holding "1.2" and a zero, and every 'x' is overwritten.
  char out[4] = {'x', 'x', 'x', 'x'};
  CopyTerminated("1.2.3.4", out, sizeof out);
  EXPECT_EQ(std::string(out), "1.2");
}

// The first element stands for the program and carries no option. "/view=64" sets view64, and
// without /view it stays false. An uninstall needs only /id. The uninstall key name is the id
// after a fixed prefix.
TEST(SetupOptions, ReadsInstallAndUninstallCommandLines) {
  std::string error;
  auto install = ParseSetupOptions({"setup", "/silent", "/id=402", "/name=Packrat Archiver (64-bit)",
                                    "/version=9.20", "/view=64", "/icon=C:\\i.ico"},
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

// Each list leaves out or spoils one thing that a valid install line needs.
TEST(SetupOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {"setup", "/name=A", "/version=1"},                       // no id
      {"setup", "/id=..\\..\\x", "/name=A", "/version=1"},      // id that is a path
      {"setup", "/id=1", "/version=1"},                         // no name
      {"setup", "/id=1", "/name=A"},                            // no version
      {"setup", "/id=1", "/name=A", "/version=1", "/view=16"},  // unknown view
      {"setup", "/id=1", "/name=A", "/version=1", "/reboot"},   // unknown option
  };
  // A refused line gives an empty result and a non-empty error. Streaming params[1] tells the
  // cases apart.
  for (const auto& params : bad) {
    std::string error;
    EXPECT_FALSE(ParseSetupOptions(params, error)) << params[1];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace kestrova::tools

#include "kit/install_list.h"

namespace kestrova::tools {
namespace {

// 32 hexadecimal digits in mixed case, so it counts as a valid digest wherever an item needs one.
const char kDigest[] = "0123456789abcdef0123456789ABCDEF";

// With its defaults this builds one complete record that is accepted. Each test case overrides a
// single field to spoil it.
std::string Item(const std::string& id, const std::string& md5 = kDigest,
                 const std::string& url = "http://h/s.exe", const std::string& name = "App") {
  return "<ITEM><ID>" + id + "</ID><NAME>" + name + "</NAME><VER>2.0</VER><VIEW>64</VIEW><URL>" + url +
         "</URL><MD5>" + md5 + "</MD5></ITEM>";
}

// Seven records arrive, and only 101 and 102 are kept. Five are refused, each for one reason: an
// id holding a path, a digest that is not hexadecimal, a file URL, a name holding a quote, and a
// record lacking fields. The dllmd5 element before the container and the line breaks between
// records do no harm.
TEST(InstallList, ReadsItemsAndRefusesUnsafeOnes) {
  std::string reply = "<dllmd5>x</dllmd5><INSTALL>\r\n" + Item("101") + "\r\n" + Item("..\\..\\evil") +
                      Item("7", "..\\..\\windows\\x") + Item("8", kDigest, "file:///c:/x.exe") +
                      Item("9", kDigest, "http://h/s.exe", "A\" /x") + "<ITEM><ID>10</ID></ITEM>" +
                      Item("102") + "</INSTALL>";
  InstallList list = ParseInstallList(reply);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].id, "101");
  EXPECT_TRUE(list.items[0].view64);
  EXPECT_EQ(list.items[0].md5, kDigest);
  EXPECT_EQ(list.items[1].id, "102");
  // Each refused record adds one entry to refused, not to items.
  EXPECT_EQ(list.refused.size(), 5u);
}

// KIT_MODE holds words separated by blanks, and each known word sets its own flag. Without the
// element every flag stays false.
TEST(InstallList, KitModeWordsComeFromTheInput) {
  InstallList plain = ParseInstallList("<INSTALL>" + Item("101") + "</INSTALL>");
  EXPECT_FALSE(plain.hidden);
  EXPECT_FALSE(plain.hold);
  InstallList both =
      ParseInstallList("<KIT_MODE>hidden hold</KIT_MODE><INSTALL>" + Item("101") + "</INSTALL>");
  EXPECT_TRUE(both.hidden);
  EXPECT_TRUE(both.hold);
  EXPECT_TRUE(both.refused.empty());
  EXPECT_FALSE(both.crash);
  EXPECT_TRUE(ParseInstallList("<KIT_MODE>crash</KIT_MODE><INSTALL>" + Item("101") + "</INSTALL>").crash);
  // An unknown word is reported in refused under a quoted message. The known words beside it still
  // take effect, and the items are still read.
  InstallList unknown =
      ParseInstallList("<KIT_MODE>hold invisible</KIT_MODE><INSTALL>" + Item("101") + "</INSTALL>");
  EXPECT_TRUE(unknown.hold);
  EXPECT_EQ(unknown.refused, std::vector<std::string>{"unknown kit mode \"invisible\""});
  EXPECT_EQ(unknown.items.size(), 1u);
}

// Without an INSTALL container even a well-formed record is ignored, and nothing is counted as
// refused.
TEST(InstallList, MissingContainerGivesNothing) {
  InstallList list = ParseInstallList("<Error_No>0</Error_No>" + Item("1"));
  EXPECT_TRUE(list.items.empty());
  EXPECT_TRUE(list.refused.empty());
}

// The setup path and every value taken from the item are quoted. "/silent" and "/view=64" or
// "/view=32" stay bare. An empty icon path leaves "/icon" out.
TEST(InstallList, SetupCommandLineQuotesEveryValue) {
  InstallItem item{"402", "Packrat Archiver (64-bit)", "9.20", true, "http://h/s.exe", kDigest, ""};
  EXPECT_EQ(
      SetupCommandLine("C:\\t\\402_setup.exe", item, ""),
      "\"C:\\t\\402_setup.exe\" /silent \"/id=402\" \"/name=Packrat Archiver (64-bit)\" \"/version=9.20\" "
      "/view=64");
  item.view64 = false;
  EXPECT_EQ(SetupCommandLine("s.exe", item, "C:\\t\\402.ico"),
            "\"s.exe\" /silent \"/id=402\" \"/name=Packrat Archiver (64-bit)\" \"/version=9.20\" /view=32 "
            "\"/icon=C:\\t\\402.ico\"");
}

// Only one form is accepted: the quoted kit path, one blank, the quoted "-x=" file, one blank,
// "-force". The kit path is compared without letter case, and everything else must match exactly.
TEST(InstallList, AcceptsOnlyTheCommandLineTheUpdaterBuilds) {
  const std::string kit = "C:\\Users\\Ann Lee\\AppData\\Roaming\\Tarnwell Labs\\Kestrova\\0A1B.exe";
  const std::string input = "C:\\Users\\Ann Lee\\AppData\\Local\\Temp\\Kestrova\\k2b9.xml";
  EXPECT_EQ(KitInputFile("\"" + kit + "\" \"-x=" + input + "\" -force", kit), input);
  // The path may differ in letter case only (Windows names are case-insensitive).
  EXPECT_EQ(KitInputFile("\"" + UpperAscii(kit) + "\" \"-x=" + input + "\" -force", kit), input);
  // Each line here departs from the accepted form in a single way.
  const std::string refused[] = {
      kit + " \"-x=" + input + "\" -force",           // program path not quoted
      "\"" + kit + "\" -x=" + input + " -force",      // argument not quoted
      "\"" + kit + "\" \"-X=" + input + "\" -force",  // upper-case switch
      "\"" + kit + "\" \"-x=" + input + "\" -Force",
      "\"" + kit + "\" \"-x=" + input + "\" -force ",        // trailing blank
      "\"" + kit + "\"  \"-x=" + input + "\" -force",        // two blanks
      "\"" + kit + "\" \"-x=" + input + "\"",                // no -force
      "\"" + kit + "\" -force \"-x=" + input + "\"",         // parts swapped
      "\"" + kit + "\" \"-x=" + input + "\" -force -force",  // extra part
      "\"" + kit + "\" \"-x=\" -force",                      // no input file
      "\"C:\\other\\kit.exe\" \"-x=" + input + "\" -force",  // another program's path
      "\"" + kit + "\" \"-x=a\"b\" -force",                  // quote inside the file name
      "",
  };
  for (const std::string& line : refused) EXPECT_FALSE(KitInputFile(line, kit)) << line;
}

}  // namespace
}  // namespace kestrova::tools

#include "tarnupd/update_data.h"

namespace kestrova::tools {
namespace {

const char kTarnupd[] = "C:\\Program Files (x86)\\Kestrova Updater\\tarnupd.exe";
// The file name is 32 upper-case hexadecimal digits followed by ".xml", the form IsDataFileName
// accepts.
const char kDataFile[] =
    "C:\\ProgramData\\Tarnwell Labs\\Kestrova\\S-1-5-21-1-2-3-1001\\0123456789ABCDEF0123456789ABCDEF.xml";

// Builds the accepted form: the quoted program, APP: with the tag, VER: with a version that may be
// empty, and FILE: with the path, in quotes.
std::string UpdateLine(const std::string& tag, const std::string& version,
                       const std::string& file = kDataFile) {
  return "\"" + std::string(kTarnupd) + "\" APP:" + tag + " VER:" + version + " \"FILE:" + file + "\"";
}

// RPD with an empty version and UPD with a version are both accepted. The data file comes back
// without its quotes.
TEST(UpdateData, ReadsTheCommandLineTheUpdaterBuilds) {
  std::string error;
  auto forced = ParseUpdateRequest(UpdateLine("RPD", ""), kTarnupd, error);
  ASSERT_TRUE(forced) << error;
  EXPECT_EQ(forced->appTag, "RPD");
  EXPECT_EQ(forced->version, "");
  EXPECT_EQ(forced->dataFile, kDataFile);
  auto periodic = ParseUpdateRequest(UpdateLine("UPD", "3.5"), kTarnupd, error);
  ASSERT_TRUE(periodic) << error;
  EXPECT_EQ(periodic->appTag, "UPD");
  EXPECT_EQ(periodic->version, "3.5");
}

// Every refused line also leaves an error behind.
TEST(UpdateData, RefusesEveryOtherCommandLine) {
  const std::string path = kTarnupd;
  const std::string refused[] = {
      path + " APP:UPD VER: \"FILE:" + kDataFile + "\"",  // program path not quoted
      "\"C:\\elsewhere\\tarnupd.exe\" APP:UPD VER: \"FILE:" + std::string(kDataFile) + "\"",
      UpdateLine("upd", ""),  // tag in lower case
      UpdateLine("XYZ", ""),
      UpdateLine("UPD", "3 5"),                               // blank in the version
      "\"" + path + "\" APP:UPD \"FILE:" + kDataFile + "\"",  // no VER:
      "\"" + path + "\" APP:UPD VER: FILE:" + kDataFile,      // FILE: not quoted
      "\"" + path + "\" APP:UPD VER: \"FILE:" + kDataFile + "\" extra",
      "\"" + path + "\" APP:UPD  VER: \"FILE:" + kDataFile + "\"",  // two blanks
      "\"" + path + "\" VER: APP:UPD \"FILE:" + kDataFile + "\"",   // parts swapped
      UpdateLine("UPD", "", "C:\\Temp\\update.xml"),                // not named as a run file
      UpdateLine("UPD", "", ""),
  };
  for (const std::string& line : refused) {
    std::string error;
    EXPECT_FALSE(ParseUpdateRequest(line, kTarnupd, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

// Exactly 32 upper-case hexadecimal digits, then a lower-case ".xml", with nothing before or
// after.
TEST(UpdateData, DataFilesAreNamedAsTheUpdatersRunFiles) {
  for (const char* name : {"0123456789ABCDEF0123456789ABCDEF.xml", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.xml"})
    EXPECT_TRUE(IsDataFileName(name)) << name;
  for (const char* name :
       {"0123456789abcdef0123456789ABCDEF.xml", "0123456789ABCDEF0123456789ABCDE.xml",
        "0123456789ABCDEF0123456789ABCDEF0.xml", "0123456789ABCDEF0123456789ABCDEG.xml",
        "0123456789ABCDEF0123456789ABCDEF.XML", "0123456789ABCDEF0123456789ABCDEF.xml.exe",
        "2024-1-5_13-7-9-123.xml", ""})
    EXPECT_FALSE(IsDataFileName(name)) << name;
}

// UPD expects DEFAULT to point at the download page, and RPD expects the bare host, with or
// without a trailing slash. Without a URL, UPD falls back to DEFAULT. Any other departure is
// refused: a missing or short digest, a URL that is not http, a missing opening tag, a line break,
// a leading blank, no DEFAULT, or text after the closing tag.
TEST(UpdateData, TakesTheAnnouncedBuildOnlyWithItsDigest) {
  const std::string md5 = kDigest;
  const std::string download = "<DEFAULT>http://h/download.htm</DEFAULT></UPDATER_DATA>";
  const std::string root = "<DEFAULT>http://h</DEFAULT></UPDATER_DATA>";
  struct Case {
    std::string data;
    std::string tag;
    std::optional<std::string> url;
  } cases[] = {
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5>" + download, "UPD", "http://h/u.exe"},
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5>" + root, "RPD", "http://h/u.exe"},
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>" + md5 +
           "</MD5><DEFAULT>http://h/</DEFAULT></UPDATER_DATA>",
       "RPD", "http://h/u.exe"},
      {"<UPDATER_DATA><MD5>" + md5 + "</MD5>" + download, "UPD",
       "http://h/download.htm"},  // DEFAULT stands in
      // DEFAULT swapped between the two paths
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5>" + root, "UPD", std::nullopt},
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5>" + download, "RPD", std::nullopt},
      {"<UPDATER_DATA><URL>http://h/u.exe</URL>" + download, "UPD", std::nullopt},
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>1234</MD5>" + download, "UPD", std::nullopt},
      {"<UPDATER_DATA><URL>C:\\evil.exe</URL><MD5>" + md5 + "</MD5>" + download, "UPD", std::nullopt},
      {"<URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5>", "UPD", std::nullopt},
      // not one line, not trimmed, no DEFAULT, something after the closing tag
      {"<UPDATER_DATA><URL>http://h/u.exe</URL>\r\n<MD5>" + md5 + "</MD5>" + download, "UPD", std::nullopt},
      {"<UPDATER_DATA> <URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5>" + download, "UPD", std::nullopt},
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5></UPDATER_DATA>", "UPD", std::nullopt},
      {"<UPDATER_DATA><URL>http://h/u.exe</URL><MD5>" + md5 + "</MD5>" + download + "\r\n", "UPD",
       std::nullopt},
      {"<UPDATER_DATA>" + download, "UPD", std::nullopt},
  };
  // The error is empty exactly when a source comes back. An accepted source carries the digest and
  // a wait of 60000 ms when no WAIT element is given.
  for (const Case& c : cases) {
    std::string error;
    auto source = ParseUpdateData(c.data, c.tag, error);
    EXPECT_EQ(source ? std::optional<std::string>(source->url) : std::nullopt, c.url)
        << c.tag << " " << c.data;
    EXPECT_EQ(error.empty(), c.url.has_value()) << c.data;
    if (source) {
      EXPECT_EQ(source->md5, kDigest);
      EXPECT_EQ(source->waitMs, 60000u);
    }
  }
}

// WAIT takes plain decimal milliseconds, and 0 is allowed. An empty value, a sign, a fraction and
// a leading zero are refused. 100000 is refused too, so the limit lies between 1500 and 99999.
TEST(UpdateData, TheServerMayShortenTheWaitForTheUpdaterToClose) {
  const std::string tail =
      "<MD5>" + std::string(kDigest) + "</MD5><DEFAULT>http://h/download.htm</DEFAULT></UPDATER_DATA>";
  std::string error;
  auto none = ParseUpdateData("<UPDATER_DATA><URL>http://h/u.exe</URL><WAIT>0</WAIT>" + tail, "UPD", error);
  ASSERT_TRUE(none) << error;
  EXPECT_EQ(none->waitMs, 0u);
  auto some =
      ParseUpdateData("<UPDATER_DATA><URL>http://h/u.exe</URL><WAIT>1500</WAIT>" + tail, "UPD", error);
  ASSERT_TRUE(some) << error;
  EXPECT_EQ(some->waitMs, 1500u);
  for (const char* bad : {"", "-1", "1.5", "015", "100000"})
    EXPECT_FALSE(ParseUpdateData(
        "<UPDATER_DATA><URL>http://h/u.exe</URL><WAIT>" + std::string(bad) + "</WAIT>" + tail, "UPD", error))
        << bad;
}

}  // namespace
}  // namespace kestrova::tools

#include "common/record_log.h"

namespace kestrova::tools {
namespace {

TEST(RecordLine, WritesOneJsonObjectWithTheBytesAsGiven) {
  RecordLine line;
  line.Text("commandline", "\"C:\\k.exe\" \"-x=C:\\caf\xe9.xml\" -force")
      .Number("exit", -2)
      .Flag("accepted", true);
  line.Text("data", std::string("a\r\nb\x01\x7f", 6));
  EXPECT_EQ(line.str(),
            "{\"commandline\": \"\\\"C:\\\\k.exe\\\" \\\"-x=C:\\\\caf\xe9.xml\\\" -force\", \"exit\": -2, "
            "\"accepted\": true, \"data\": \"a\\u000d\\u000ab\\u0001\\u007f\"}");
  EXPECT_EQ(RecordLine().str(), "{}");
}

}  // namespace
}  // namespace kestrova::tools

namespace kestrova::tools {
namespace {

// "/user" takes no value, so "/user=1" is refused. "/hide" accepts NoRemove but not Other.
// "/iconform" accepts quoted but not odd. "/many" needs digits only: 2000 passes, while an empty
// value, 12x and 123456 are refused.
TEST(SetupOptions, ReadsTheEntryFormsTheScanRulesNeed) {
  std::string error;
  auto options = ParseSetupOptions({"setup", "/id=7", "/name=N", "/version=1", "/user", "/hide=NoRemove",
                                    "/iconform=quoted", "/many=2000"},
                                   error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->user);
  EXPECT_EQ(options->hideValue, "NoRemove");
  EXPECT_EQ(options->iconForm, "quoted");
  EXPECT_EQ(options->many, 2000);
  for (const char* bad : {"/hide=Other", "/iconform=odd", "/many=", "/many=12x", "/many=123456", "/user=1"}) {
    EXPECT_FALSE(ParseSetupOptions({"setup", "/id=7", "/name=N", "/version=1", bad}, error)) << bad;
  }
}

}  // namespace
}  // namespace kestrova::tools

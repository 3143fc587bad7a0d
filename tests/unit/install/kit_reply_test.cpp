/*
 * Checks how a server reply that announces an installer kit is read. TakeKitAnnouncement takes the
 * kit's address and digest elements out of the reply and keeps the rest as the kit's input. The
 * other helpers build the kit's command line, its folder address and the names of its language
 * files. They also decide which language codes may become part of a file name.
 */
#include "install/kit_reply.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(KitReply, InputIsTheReplyWithoutTheKitElementsByteForByte) {
  const std::string before = "<Error_No>0</Error_No>\r\n";
  const std::string plugin = "<dllmd5>0123456789abcdef0123456789abcdef</dllmd5>";
  const std::string list = "<INSTALL><ITEM><ID>101</ID><NAME>L\xe4rch \"x\"</NAME></ITEM>\r\n</INSTALL>\r\n";
  const std::string reply = before + "<INSTALLERURL> http://h/files/kit.exe\r\n</INSTALLERURL>" + plugin +
                            "<installermd5>0a1b2c3d4e5f60718293a4b5c6d7e8f9</installermd5>" + list;
  const auto kit = TakeKitAnnouncement(reply);
  ASSERT_TRUE(kit);
  // The address comes back with its blanks and line break trimmed, and the digest below comes back
  // in upper case.
  EXPECT_EQ(kit->url, "http://h/files/kit.exe");
  EXPECT_EQ(kit->digest, "0A1B2C3D4E5F60718293A4B5C6D7E8F9");
  // The rest of the reply, including the plugin digest element, bytes above ASCII and quotes, is
  // kept byte for byte.
  EXPECT_EQ(kit->input, before + plugin + list);
}

TEST(KitReply, EitherElementMissingAnnouncesNoKit) {
  // Both elements must be present and closed, so an address without its closing tag fails even
  // when the digest element is complete.
  for (const char* reply : {"<INSTALLERMD5>0A1B</INSTALLERMD5><INSTALL></INSTALL>",
                            "<INSTALLERURL>http://h/kit.exe</INSTALLERURL><INSTALL></INSTALL>",
                            "<INSTALLERURL>http://h/kit.exe<INSTALLERMD5>0A1B</INSTALLERMD5>",
                            "Error 12029: the connection failed", ""})
    EXPECT_FALSE(TakeKitAnnouncement(reply)) << reply;
}

TEST(KitReply, CommandLineQuotesTheKitAndItsInput) {
  const std::string folder = "C:\\ProgramData\\Tarnwell Labs\\Kestrova\\S-1-5-21-1-2-3-1001\\";
  // Both paths are quoted whole, the input follows -x= inside its own quotes, and -force ends the
  // line.
  EXPECT_EQ(KitCommandLine(folder + "0A1B.exe", folder + "0123456789ABCDEF0123456789ABCDEF.xml"),
            "\"" + folder + "0A1B.exe\" \"-x=" + folder + "0123456789ABCDEF0123456789ABCDEF.xml\" -force");
}

TEST(KitReply, LanguageFilesBesideTheKitsFolder) {
  EXPECT_EQ(KitFolderUrl("http://h:8080/files/kit.exe"), "http://h:8080/files");
  // The text is cut at its last slash, so a trailing slash is simply dropped; without any slash
  // the folder is empty.
  EXPECT_EQ(KitFolderUrl("http://h/a/b/"), "http://h/a/b");
  EXPECT_EQ(KitFolderUrl("kit.exe"), "");
  // Each kit gets two files under lng in that folder, one for the given language code and one
  // named ntv; both are fetched as .exe and saved as .lng.
  const auto files = KitLanguageFiles("http://h/files", "0A1B", "DEU");
  EXPECT_EQ(files[0].url, "http://h/files/lng/0A1B.DEU.exe");
  EXPECT_EQ(files[0].fileName, "0A1B.DEU.lng");
  EXPECT_EQ(files[1].url, "http://h/files/lng/0A1B.ntv.exe");
  EXPECT_EQ(files[1].fileName, "0A1B.ntv.lng");
}

TEST(KitReply, LanguageCodesThatMayNameAFile) {
  for (const char* code : {"DEU", "ro", "pt-BR", "zh_Hant", "X"})
    EXPECT_TRUE(IsLanguageCodeName(code)) << code;
  // An empty code, dots, path separators, a blank, a trailing dot, a colon and a 17-character code
  // are all refused.
  for (const char* code : {"", "..", "..\\..\\x", "a/b", "DE U", "DEU.", "c:", "12345678901234567"})
    EXPECT_FALSE(IsLanguageCodeName(code)) << code;
}

}  // namespace
}  // namespace kestrova

/*
 * Checks which names are accepted as catalogue file ids and as digest file names. A safe id uses
 * only ASCII letters, digits, dots, hyphens and underscores, and neither starts nor ends with a
 * dot. It is also not a device name in any case, with or without an extension, which is why
 * console passes.
 */
#include "catalogue/file_names.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(FileNames, CatalogueIds) {
  for (const char* good : {"12", "firefox", "7-zip_x64", "a.b", "a.b.c", "Z_9-x"})
    EXPECT_TRUE(IsSafeFileId(good)) << good;
  for (const char* bad :
       {"", "..", "../x", "a\\b", "a/b", "c:x", "a*", "a?", "a\"b", "a<b", "a|b", "a.", "a ", "con", "NUL",
        "com1", "Lpt9.x", "aux.ico", "a\tb",
        // Windows drops trailing blanks and dots before the extension, and knows more devices.
        "CON .x", "con..x", "CONIN$", "CONOUT$", "CLOCK$", "COM\xB9", "LPT\xB2.txt", ".x", "a b", "Notepad++",
        "a%b", "a~1", "caf\xE9"})
    EXPECT_FALSE(IsSafeFileId(bad)) << bad;
  EXPECT_TRUE(IsSafeFileId("console"));
}

// A digest name is exactly 32 hexadecimal characters, in either letter case.
TEST(FileNames, Digests) {
  EXPECT_TRUE(IsDigestName("0123456789abcdef0123456789ABCDEF"));
  for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                          "0123456789abcdef0123456789abcdeg", "..\\23456789abcdef0123456789abcdef"})
    EXPECT_FALSE(IsDigestName(bad)) << bad;
}

}  // namespace
}  // namespace kestrova

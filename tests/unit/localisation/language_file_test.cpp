/*
 * Tests the language-file parser, the escaping that writes a text as a file key, and reading a
 * language code from a file name. ParseLanguageFile's result tests as false when the file is
 * rejected; otherwise it holds localeId, name and the entries map.
 */
#include "localisation/language_file.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(LanguageFile, ReadsHeaderEntriesAndEscapes) {
  // The input opens with a UTF-8 byte order mark and a comment, and mixes CRLF and LF endings. Of
  // its eight entry lines only four entries survive: a line without " = ", an empty English side
  // and an empty translation are dropped, and the second Cancel replaces the first.
  const auto file = ParseLanguageFile(
      "\xEF\xBB\xBF# German\r\n"
      "@locale = 1031\r\n"
      "@name = German\r\n"
      "\r\n"
      "Cancel = Abbrechen\r\n"
      "Note: from\\rthe Settings = Hinweis: in\\rden Einstellungen\n"
      "a \\\\ b = c\\td\n"
      "A = B = C\n"
      "no separator here\n"
      " = orphan\n"
      "Untranslated = \n"
      "Cancel = Abbruch\n");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->localeId, 1031);
  EXPECT_EQ(file->name, "German");
  EXPECT_EQ(file->entries.at("Cancel"), "Abbruch");  // the last line of a text wins
  EXPECT_EQ(file->entries.at("Note: from\rthe Settings"), "Hinweis: in\rden Einstellungen");
  // A doubled backslash stands for one backslash and \t for a tab, on either side of the
  // separator.
  EXPECT_EQ(file->entries.at("a \\ b"), "c\td");
  EXPECT_EQ(file->entries.at("A"), "B = C");           // the first separator splits
  EXPECT_EQ(file->entries.count("Untranslated"), 0u);  // an empty translation keeps the English text
  EXPECT_EQ(file->entries.size(), 4u);
}

TEST(LanguageFile, WithoutValidLocaleItIsNoLanguageFile) {
  // None of these has a locale line holding a positive decimal number: no line at all, an empty
  // value, trailing letters, a negative, zero, or binary bytes.
  for (const char* text : {"", "@name = German\nOK = OK\n", "@locale = \n", "@locale = 10x\n",
                           "@locale = -7\n", "@locale = 0\n", "\x89PNG\r\n\x1a\n"}) {
    EXPECT_FALSE(ParseLanguageFile(text)) << text;
  }
}

TEST(LanguageFile, EscapingRoundTrips) {
  // The text holds a carriage return, a line feed, a tab and a backslash, so escaping must turn it
  // into one line that parses back to the same key.
  const std::string text = "line one\rline two\n\ttab \\ back";
  const auto file = ParseLanguageFile("@locale = 9\n" + EscapeLanguageText(text) + " = x\n");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->entries.count(text), 1u);
}

TEST(LanguageFile, CodeFromFileName) {
  // The code is the piece between the last two dots before ".lng", case kept: "..ro.lng" still
  // gives "ro", while an empty piece or a single dot gives "".
  const std::pair<const char*, const char*> cases[] = {
      {"kestrova_updater.DEU.lng", "DEU"},
      {"kestrova_updater.ro.lng", "ro"},
      {"kestrova_updater..ro.lng", "ro"},
      {"kestrova_updater.ro..lng", ""},
      {"kestrova_updater.DE.lng", "DE"},
      {"plain.lng", ""},
      {"", ""},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(LanguageCodeFromFileName(name), code) << name;
}

}  // namespace
}  // namespace kestrova

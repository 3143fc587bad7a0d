#include "localisation/localizer.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrova {
namespace {

constexpr char kGerman[] = "@locale = 1031\n@name = German\nCancel = Abbrechen\nNext = Weiter\n";
constexpr char kRomanian[] = "@locale = 1048\n@name = Romanian\nNext = \xC3\x8Enainte \xC8\x99i \xC8\x9B\n";

Localizer WithFiles() {
  Localizer l;
  l.SetLanguages({BuiltInEnglish(),
                  {1031, "German", "kestrova_updater.DEU.lng"},
                  {1048, "Romanian", "kestrova_updater.ro.lng"}});
  return l;
}

TEST(Localizer, TranslatesThroughTheActiveFileAndFallsBackToEnglish) {
  Localizer l = WithFiles();
  EXPECT_EQ(l.CurrentLocale(), 9);
  EXPECT_EQ(l.Translate("Next"), "Next");
  ASSERT_TRUE(l.Activate(kGerman, "kestrova_updater.DEU.lng"));
  EXPECT_EQ(l.CurrentLocale(), 1031);
  EXPECT_EQ(l.Translate("Next"), "Weiter");
  EXPECT_EQ(l.Translate("Previous"), "Previous");  // no entry: the English text
  EXPECT_FALSE(l.Activate("not a language file", "kestrova_updater.XX.lng"));
  EXPECT_EQ(l.Translate("Next"), "Weiter");  // an unreadable file leaves the language active
  l.ActivateBuiltIn();
  EXPECT_EQ(l.Translate("Next"), "Next");
}

TEST(Localizer, AbbreviationAndRememberedValue) {
  Localizer l = WithFiles();
  EXPECT_EQ(l.LanguageAbbreviation(), "");
  EXPECT_EQ(l.RememberedValue(), "EXE");
  ASSERT_TRUE(l.Activate(kGerman, "kestrova_updater.DEU.lng"));
  EXPECT_EQ(l.LanguageAbbreviation(), "DEU");
  EXPECT_EQ(l.RememberedValue(), "DEU");
  ASSERT_TRUE(l.Activate(kRomanian, "kestrova_updater.ro.lng"));
  EXPECT_EQ(l.LanguageAbbreviation(), "ro");
  // A language active but no longer listed: no code for the server.
  l.SetLanguages({BuiltInEnglish()});
  EXPECT_EQ(l.LanguageAbbreviation(), "");
}

TEST(Localizer, FindsTheListedLanguageByCode) {
  const Localizer l = WithFiles();
  ASSERT_TRUE(l.FindByCode("deu"));
  EXPECT_EQ(l.FindByCode("deu")->localeId, 1031);
  EXPECT_EQ(l.FindByCode("RO")->localeId, 1048);
  EXPECT_EQ(l.FindByCode("EXE"), nullptr);
  EXPECT_EQ(l.FindByCode(""), nullptr);  // the built-in English has no file
}

TEST(Localizer, ProgramTextKeepsRomanianMarksInTheCodePage) {
  // s and t with comma below become their cedilla forms, which the 8-bit code pages have.
  EXPECT_EQ(WithCedillas(u"\u0219\u021B\u0218\u021A \u0103"), u"\u015F\u0163\u015E\u0162 \u0103");
  EXPECT_EQ(Utf8ToProgramText("Schlie\xC3\x9F"
                              "en"),
            "Schlie\xDF"
            "en");  // Windows-1252 natively
}

TEST(Localizer, ValueFillsTheFirstPlaceholderWhereverTheTranslationPutsIt) {
  EXPECT_EQ(WithValue("Install %s app(s)", "3"), "Install 3 app(s)");
  EXPECT_EQ(WithValue("Neue Updates: %s", "12"), "Neue Updates: 12");
  EXPECT_EQ(WithValue("%s and %s", "a"), "a and %s");
  // A translation that lost its placeholder is shown as it is instead of failing.
  EXPECT_EQ(WithValue("Installieren", "3"), "Installieren");
}

TEST(LanguageSubscription, EveryLiveSubscriberRunsOnceAndAClosedOneNever) {
  int first = 0, second = 0, third = 0;
  auto a = std::make_unique<LanguageSubscription>([&] { ++first; });
  std::unique_ptr<LanguageSubscription> c;
  // The second closes the third while the change is announced, as a window closing another would.
  LanguageSubscription b([&] {
    ++second;
    c.reset();
  });
  c = std::make_unique<LanguageSubscription>([&] { ++third; });
  NotifyLanguageChanged();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 0);
  a.reset();
  NotifyLanguageChanged();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace kestrova

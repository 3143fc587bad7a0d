#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

TEST(Settings, FreshAccountReadsEveryDefault) {
  MemorySettingsStore store;
  const UserSettings s = LoadUserSettings(store);
  EXPECT_TRUE(s.autoUpdate);
  EXPECT_TRUE(s.nfa);
  EXPECT_EQ(s.updT, kHourly);
  EXPECT_TRUE(s.delShortcuts);
  EXPECT_EQ(ReadUpdateTime(store), 0.0);
  EXPECT_EQ(ReadLastNewsDownload(store, 45000.5), 44999.5);
  EXPECT_TRUE(ReadHideMicrosoft(store));
}

TEST(Settings, WrongTypesAndSizesFallBackToDefaults) {
  MemorySettingsStore store;
  auto settings = store.Open(RegHive::CurrentUser, kSettingsKey, RegAccess::ReadWrite, true);
  WriteInteger(*settings, "updT", 7);
  WriteString(*settings, "nfa", "0");                                     // a string is not a boolean
  settings->WriteValue("autoUpdate", kRegDword, std::string("\0\0", 2));  // too short for an integer
  WriteBool(*settings, "delShortcuts", false);
  auto program = store.Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, true);
  program->WriteValue("uTime", kRegBinary, std::string("\1\2\3\4", 4));
  WriteDateTime(*program, "lnd", 45123.25);

  const UserSettings s = LoadUserSettings(store);
  EXPECT_EQ(s.updT, kDaily);
  EXPECT_TRUE(s.nfa);
  EXPECT_TRUE(s.autoUpdate);
  EXPECT_FALSE(s.delShortcuts);
  EXPECT_EQ(ReadUpdateTime(store), 0.0);
  EXPECT_EQ(ReadLastNewsDownload(store, 46000), 45123.25);
}

TEST(Settings, StringReads) {
  MemorySettingsStore store;
  auto key = store.Open(RegHive::CurrentUser, "Software\\T", RegAccess::ReadWrite, true);
  key->WriteValue("expand", kRegExpandSz, std::string("%APPDATA%\\x\0junk", 16));
  WriteInteger(*key, "dword", 5);
  EXPECT_EQ(ReadString(*key, "expand"), "%APPDATA%\\x");  // not expanded, cut at the zero byte
  EXPECT_EQ(ReadString(*key, "missing"), "");
  EXPECT_EQ(ReadString(*key, "dword"), std::nullopt);
}

TEST(Settings, KeysAccessAndNames) {
  MemorySettingsStore store;
  EXPECT_EQ(store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::Read, false), nullptr);
  {
    auto key = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::Write, true);
    WriteString(*key, "12", "App");
    WriteString(*key, "12-1.0", "App (ignoring version 1.0)");
  }
  // Created with its parents, found again whatever the letter case.
  auto parent =
      store.Open(RegHive::CurrentUser, "software\\TARNWELL LABS\\kestrova updater", RegAccess::Read, false);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->SubkeyNames(), std::vector<std::string>{"iUpdates"});
  auto reader = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::Read, false);
  EXPECT_EQ(reader->ValueNames(), (std::vector<std::string>{"12", "12-1.0"}));
  EXPECT_FALSE(WriteString(*reader, "x", "y"));  // opened for reading only
  EXPECT_FALSE(reader->DeleteValue("12"));
  auto writer = store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::ReadWrite, false);
  EXPECT_TRUE(writer->DeleteValue("12"));
  EXPECT_EQ(writer->ValueNames(), std::vector<std::string>{"12-1.0"});
  // The machine hive keeps its two views apart.
  store.Open(RegHive::LocalMachine, "Software\\V", RegAccess::ReadWrite, true, true);
  EXPECT_EQ(store.Open(RegHive::LocalMachine, "Software\\V", RegAccess::Read, false, false), nullptr);
  EXPECT_NE(store.Open(RegHive::LocalMachine, "Software\\V", RegAccess::Read, false, true), nullptr);
}

// As in the registry: a key keeps the letter case of the writer that created it, is listed with that
// case, and is found and reused whatever case a later reader or writer gives.
TEST(Settings, KeyNamesKeepTheCaseTheyWereCreatedWith) {
  MemorySettingsStore store;
  store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::ReadWrite, true);
  // Existing keys are not renamed by a writer that spells them otherwise ("Tarnwell Labs" is the key
  // "Tarnwell labs" that the program key made).
  store.Open(RegHive::CurrentUser, "SOFTWARE\\TARNWELL LABS\\KESTROVA UPDATER\\IUPDATES",
             RegAccess::ReadWrite, true);
  store.Open(RegHive::CurrentUser, kDataKey, RegAccess::ReadWrite, true);
  store.Open(RegHive::CurrentUser, "Software\\tarnwell labs\\ids", RegAccess::ReadWrite, true);

  struct Case {
    const char* path;
    std::vector<std::string> subkeys;
  };
  const Case cases[] = {
      {"SOFTWARE", {"Tarnwell labs"}},
      {"software\\TARNWELL LABS", {"ids", "Kestrova", "Kestrova Updater"}},  // listed in the registry's order
      {kProgramKey, {"iUpdates"}},
      {"Software\\Tarnwell Labs\\KESTROVA UPDATER\\iupdates", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto key = store.Open(RegHive::CurrentUser, c.path, RegAccess::Read, false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->SubkeyNames(), c.subkeys);
  }
  auto program = store.Open(RegHive::CurrentUser, "software\\tarnwell labs", RegAccess::Read, false);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(program->OpenSubkey("KESTROVA UPDATER", RegAccess::Read), nullptr);
}

}  // namespace
}  // namespace kestrova

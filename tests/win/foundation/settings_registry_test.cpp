/*
 * Checks the registry-backed settings store against the real registry: defaults for missing values
 * or ones of the wrong type or size, writes that create their keys and read back with the expected
 * registry types, and reading, listing, deleting and access checks on opened keys.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

// Every test works below its own key and removes it again.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Wipe(); }
  void TearDown() override { Wipe(); }
  // Runs before and after each case, so no case sees values another left behind; deleting a key
  // that is not there simply fails.
  static void Wipe() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tarnwell labs\\Kestrova Updater");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrovaTest");
  }
};

TEST_F(RegistryTest, DefaultsOnMissingWrongTypeAndWrongSize) {
  EXPECT_EQ(ReadUpdateTime(Registry()), 0.0);
  EXPECT_EQ(LoadUserSettings(Registry()).updT, kHourly);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
  const DWORD seven = 7;
  RegSetValueExA(key, "updT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4);
  // Written as a string, not a number; despite the text "0" the load still gives true.
  RegSetValueExA(key, "nfa", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
  // Only four bytes, while a stored time takes eight (as the round trip below shows), so the read
  // falls back to 0.0.
  const DWORD four = 45000;
  RegSetValueExA(key, "uTime", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&four), 4);
  RegCloseKey(key);

  const UserSettings s = LoadUserSettings(Registry());
  EXPECT_EQ(s.updT, kDaily);
  EXPECT_TRUE(s.nfa);
  EXPECT_EQ(ReadUpdateTime(Registry()), 0.0);
}

TEST_F(RegistryTest, WritesCreateKeysAndRoundTrip) {
  // 45296.125 is exact in binary, so exact equality holds after the round trip.
  WriteUpdateTime(Registry(), 45296.125);
  EXPECT_EQ(ReadUpdateTime(Registry()), 45296.125);
  UserSettings s;
  s.autoUpdate = false;
  s.updT = kWeekly;
  SaveUserSettings(Registry(), s);
  const UserSettings back = LoadUserSettings(Registry());
  EXPECT_FALSE(back.autoUpdate);
  EXPECT_EQ(back.updT, kWeekly);

  // Stored as the registry types the program has always used.
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kProgramKey, "uTime", RRF_RT_ANY, &type, nullptr, &size), 0);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 8u);
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "autoUpdate", RRF_RT_ANY, &type, nullptr, &size), 0);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
}

TEST_F(RegistryTest, StringsNamesDeletionAndAccess) {
  auto key = Registry().Open(RegHive::CurrentUser, "Software\\KestrovaTest", RegAccess::ReadWrite, true);
  ASSERT_NE(key, nullptr);
  // The 17 bytes include the terminating null, which the read drops, and %USERPROFILE% comes back
  // unexpanded.
  ASSERT_TRUE(key->WriteValue("AppData", REG_EXPAND_SZ, std::string("%USERPROFILE%\\x\0", 17)));
  WriteInteger(*key, "dw", 1);
  WriteString(*key, "s", "text");
  EXPECT_EQ(ReadString(*key, "AppData"), "%USERPROFILE%\\x");
  // A number read as a string gives no value, while a missing one gives an empty string, so a
  // wrong type is told apart from absence.
  EXPECT_EQ(ReadString(*key, "dw"), std::nullopt);
  EXPECT_EQ(ReadString(*key, "missing"), "");
  EXPECT_EQ(key->ValueNames().size(), 3u);
  EXPECT_TRUE(key->DeleteValue("s"));
  EXPECT_FALSE(key->ValueExists("s"));
  // With creation off, a missing key opens as null.
  EXPECT_EQ(Registry().Open(RegHive::CurrentUser, "Software\\KestrovaTest\\None", RegAccess::Read, false), nullptr);
  auto reader = Registry().Open(RegHive::CurrentUser, "Software\\KestrovaTest", RegAccess::Read, false);
  EXPECT_FALSE(WriteString(*reader, "x", "y"));
}

}  // namespace
}  // namespace kestrova

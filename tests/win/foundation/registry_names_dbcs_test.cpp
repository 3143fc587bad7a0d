// Registry name lists on a double-byte code page. This binary runs with the Japanese code page (932, see
// CMakeLists.txt): there a name of three katakana counts three UTF-16 units, which is all the key's
// information allows for its longest name, but takes six bytes in the code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "foundation/registry_settings_store_win.h"

namespace kestrova {
namespace {

constexpr char kKey[] = "Software\\Kestrova Test\\Names";
constexpr wchar_t kWideKey[] = L"Software\\Kestrova Test\\Names";
constexpr wchar_t kKatakana[] = L"\x30A2\x30A4\x30A6";

TEST(RegistryNames, NamesLongerInTheCodePageThanInUtf16AreListed) {
  ASSERT_EQ(GetACP(), 932u) << "needs the Japanese code page: run with LC_ALL=ja_JP.UTF-8";
  char ansi[16] = {};
  WideCharToMultiByte(CP_ACP, 0, kKatakana, -1, ansi, sizeof ansi, nullptr, nullptr);
  ASSERT_EQ(std::strlen(ansi), 6u);

  HKEY raw = nullptr, sub = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, kWideKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr), 0);
  RegSetValueExW(raw, kKatakana, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
  RegCreateKeyExW(raw, kKatakana, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
  RegCloseKey(sub);
  RegCloseKey(raw);

  std::vector<std::string> values, subkeys;
  if (auto key = Registry().Open(RegHive::CurrentUser, kKey, RegAccess::Read, false)) {
    values = key->ValueNames();
    subkeys = key->SubkeyNames();
  }
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kestrova Test");
  EXPECT_EQ(values, std::vector<std::string>{ansi});
  EXPECT_EQ(subkeys, std::vector<std::string>{ansi});
}

}  // namespace
}  // namespace kestrova

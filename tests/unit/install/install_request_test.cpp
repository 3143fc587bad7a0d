/*
 * Checks how an install request is split and recorded. SplitIdList turns a comma list into ids,
 * and InstalledAppsValue builds the binary value for a date-time. RecordInstallRequest writes one
 * such value for each id under the installed-apps key of the current user.
 */
#include "install/install_request.h"

#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

TEST(InstallRequest, IdListDropsEmptyPieces) {
  struct Case {
    const char* list;
    std::vector<std::string> ids;
  };
  // Empty pieces from leading, doubled or trailing commas are dropped, while blanks inside an id
  // are kept.
  const Case cases[] = {
      {"101,", {"101"}},
      {"101,202,", {"101", "202"}},
      {"101,,202", {"101", "202"}},
      {",101", {"101"}},
      {"", {}},
      {",", {}},
      {"a b,c", {"a b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitIdList(c.list), c.ids) << c.list;
}

TEST(InstallRequest, RecordedValueIsAZeroByteAndTheDateTime) {
  // 1.0 is 31 December 1899; 45000.75 is 15 March 2023, 18:00.
  EXPECT_EQ(InstalledAppsValue(1.0), std::string("\0\0\0\0\0\0\0\xF0\x3F", 9));
  EXPECT_EQ(InstalledAppsValue(45000.75), std::string("\0\0\0\0\0\x18\xF9\xE5\x40", 9));
}

TEST(InstallRequest, EveryRequestedApplicationIsRecorded) {
  MemorySettingsStore store;
  RecordInstallRequest(store, {"101", "202"}, 45000.75);
  auto key = store.Open(RegHive::CurrentUser, kInstalledAppsKey, RegAccess::Read, false);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ValueNames(), (std::vector<std::string>{"101", "202"}));
  for (const char* id : {"101", "202"}) {
    const auto value = key->ReadValue(id);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, kRegBinary);
    EXPECT_EQ(value->data, InstalledAppsValue(45000.75));
  }
  // Recording an id again overwrites its value, and the key opened earlier already sees the new
  // data.
  RecordInstallRequest(store, {"101"}, 1.0);  // a later request replaces the date
  EXPECT_EQ(key->ReadValue("101")->data, InstalledAppsValue(1.0));

  MemorySettingsStore denied;
  denied.DenyAccess(RegHive::CurrentUser, kInstalledAppsKey);
  // When access is denied the call returns quietly and creates nothing.
  RecordInstallRequest(denied, {"101"}, 1.0);  // nothing recorded, nothing thrown
  EXPECT_FALSE(denied.Open(RegHive::CurrentUser, kInstalledAppsKey, RegAccess::Read, false));
}

}  // namespace
}  // namespace kestrova

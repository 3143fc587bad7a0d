/*
 * Checks TestFirstRun, which reads the frun marker under the program key. No key means a first run
 * with nothing written. A key without the marker means a first run, and frun=1 is written. A key
 * that cannot be opened also counts as a first run.
 */
#include "app/first_run.h"

#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

// Gives nullopt both when the key is missing and when frun is absent from it.
std::optional<int32_t> Frun(SettingsStore& store) {
  auto key = store.Open(RegHive::CurrentUser, kProgramKey, RegAccess::Read, false);
  return key ? ReadInteger(*key, "frun") : std::nullopt;
}

TEST(FirstRun, MissingKeyIsAFirstRunAndWritesNothing) {
  MemorySettingsStore store;
  EXPECT_TRUE(TestFirstRun(store));
  EXPECT_TRUE(TestFirstRun(store));  // still no key: the next start is a first run again
  EXPECT_EQ(store.Open(RegHive::CurrentUser, kProgramKey, RegAccess::Read, false), nullptr);
}

TEST(FirstRun, KeyWithoutMarkerIsAFirstRunOnce) {
  MemorySettingsStore store;
  store.Open(RegHive::CurrentUser, kSettingsKey, RegAccess::ReadWrite, true);  // a setting made the key
  EXPECT_TRUE(TestFirstRun(store));
  EXPECT_EQ(Frun(store), 1);
  EXPECT_FALSE(TestFirstRun(store));
}

TEST(FirstRun, KeyThatCannotBeOpenedCountsAsAFirstRun) {
  MemorySettingsStore store;
  auto key = store.Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, true);
  WriteInteger(*key, "frun", 1);
  store.DenyAccess(RegHive::CurrentUser, kProgramKey);
  EXPECT_TRUE(TestFirstRun(store));
}

}  // namespace
}  // namespace kestrova

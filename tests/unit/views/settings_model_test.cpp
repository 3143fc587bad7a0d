/*
 * Unit tests for SettingsModel against an in-memory store and a fake autorun. Load reads the
 * stored settings, with everything ticked and hourly on a fresh account. The Toggle methods change
 * only the model. Save writes the options, the interval it is given and the check time, and asks
 * the autorun to ensure or remove its job.
 */
#include "views/settings_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory_settings_store.h"
#include "unit/selfupdate/fake_autorun.h"

namespace kestrova {
namespace {

using test::FakeAutorun;

// Opens the same settings key the model reads and writes, so a test can seed or inspect its
// values.
std::unique_ptr<SettingsKey> Settings(MemorySettingsStore& store) {
  return store.Open(RegHive::CurrentUser, kSettingsKey, RegAccess::ReadWrite, true);
}

TEST(SettingsWindowRules, FreshAccountShowsEverythingTickedAndHourly) {
  MemorySettingsStore store;
  SettingsModel model;
  model.Load(store);
  EXPECT_TRUE(model.values().autoUpdate);
  EXPECT_TRUE(model.values().delShortcuts);
  EXPECT_TRUE(model.values().nfa);
  EXPECT_EQ(model.values().updT, kHourly);
}

TEST(SettingsWindowRules, StoredIntervalsAreShownAndStoredBack) {
  const struct {
    int32_t stored;
    int32_t shown;
  } cases[] = {{0, kHourly}, {1, kDaily}, {2, kWeekly}, {7, kDaily}, {-1, kDaily}, {3, kDaily}};
  for (const auto& c : cases) {
    MemorySettingsStore store;
    WriteInteger(*Settings(store), "updT", c.stored);
    SettingsModel model;
    model.Load(store);
    EXPECT_EQ(model.values().updT, c.shown) << c.stored;
    FakeAutorun autorun;
    // Save takes the interval to store as an argument and 45000.0 as the check time.
    model.Save(store, autorun, model.values().updT, 45000.0);
    EXPECT_EQ(ReadInteger(*Settings(store), "updT"), c.shown) << c.stored;
  }
}

TEST(SettingsWindowRules, UntickingStartupWarnsOnceAndRemovesTheJobOnlyAtClose) {
  MemorySettingsStore store;
  SettingsModel model;
  model.Load(store);
  EXPECT_TRUE(model.ToggleAutoUpdate());                // off: the warning
  EXPECT_FALSE(model.ToggleAutoUpdate());               // on again: nothing
  EXPECT_TRUE(model.ToggleAutoUpdate());                // off
  // The toggles write nothing: the store stays empty until Save.
  EXPECT_EQ(Settings(store)->ValueNames().size(), 0u);  // nothing written before the close
  FakeAutorun autorun;
  model.Save(store, autorun, kWeekly, 45000.0);
  // Automatic updates were off at Save, so the autorun job is removed.
  EXPECT_EQ(autorun.calls, std::vector<std::string>{"remove"});
  EXPECT_EQ(ReadBool(*Settings(store), "autoUpdate"), false);

  model.ToggleAutoUpdate();
  model.Save(store, autorun, kWeekly, 45000.0);
  // The fake's calls accumulate, so saving after turning updates back on appends "ensure".
  EXPECT_EQ(autorun.calls, (std::vector<std::string>{"remove", "ensure"}));
}

TEST(SettingsWindowRules, CloseWithoutChangesWritesAllFourAndTheCheckTime) {
  MemorySettingsStore store;
  auto key = Settings(store);
  WriteBool(*key, "nfa", false);
  auto program = store.Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, true);
  WriteDateTime(*program, "uTime", 100.0);
  SettingsModel model;
  model.Load(store);
  FakeAutorun autorun;
  model.Save(store, autorun, model.values().updT, 45001.75);
  EXPECT_EQ(ReadBool(*key, "autoUpdate"), true);
  EXPECT_EQ(ReadBool(*key, "nfa"), false);
  EXPECT_EQ(ReadInteger(*key, "updT"), kHourly);
  EXPECT_EQ(ReadBool(*key, "delShortcuts"), true);
  // The stored check time of 100.0 is replaced by the time passed to Save.
  EXPECT_DOUBLE_EQ(ReadUpdateTime(store), 45001.75);
  EXPECT_EQ(autorun.calls, std::vector<std::string>{"ensure"});
}

TEST(SettingsWindowRules, OptionClicksFlipOnlyTheirOwnValue) {
  MemorySettingsStore store;
  SettingsModel model;
  model.Load(store);
  model.ToggleDelShortcuts();
  model.ToggleNewsAll();
  // Three clicks flip nfa an odd number of times, from its default true to false.
  model.ToggleNewsAll();
  model.ToggleNewsAll();
  FakeAutorun autorun;
  // The stored interval is Save's argument (daily), not the model's hourly value.
  model.Save(store, autorun, kDaily, 45000.0);
  const UserSettings stored = LoadUserSettings(store);
  EXPECT_TRUE(stored.autoUpdate);
  EXPECT_FALSE(stored.delShortcuts);
  EXPECT_FALSE(stored.nfa);
  EXPECT_EQ(stored.updT, kDaily);
}

}  // namespace
}  // namespace kestrova

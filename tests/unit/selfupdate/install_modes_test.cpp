/*
 * Tests RunInstallMode against an in-memory settings store and a FakeAutorun that only records
 * calls. Installing asks for the autorun job, moves the next update check to 0.125 after the given
 * time, and writes default settings only where no value of that name exists. A denied settings key
 * does not stop the update time being written. MakeTriggerRecord is checked for both trigger
 * kinds.
 */
#include "selfupdate/install_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"
#include "selfupdate/autorun_task.h"
#include "unit/selfupdate/fake_autorun.h"

namespace kestrova {
namespace {

using test::FakeAutorun;

std::unique_ptr<SettingsKey> SettingsKeyOf(MemorySettingsStore& store) {
  return store.Open(RegHive::CurrentUser, kSettingsKey, RegAccess::ReadWrite, true);
}

TEST(InstallMode, FreshAccountGetsJobDelayedCheckAndAllDefaults) {
  MemorySettingsStore store;
  FakeAutorun autorun;
  RunInstallMode(store, autorun, 45000.5);
  EXPECT_EQ(autorun.calls, std::vector<std::string>{"ensure"});
  // 45000.5 plus 0.125 gives 45000.625.
  EXPECT_DOUBLE_EQ(ReadUpdateTime(store), 45000.625);
  auto key = SettingsKeyOf(store);
  EXPECT_EQ(ReadBool(*key, "autoUpdate"), true);
  EXPECT_EQ(ReadBool(*key, "nfa"), false);
  EXPECT_EQ(ReadBool(*key, "delShortcuts"), true);
  // updT is not among the seeded values.
  EXPECT_FALSE(key->ValueExists("updT"));
}

TEST(InstallMode, ExistingChoicesStayAndOnlyMissingValuesAreSeeded) {
  MemorySettingsStore store;
  auto key = SettingsKeyOf(store);
  WriteBool(*key, "autoUpdate", false);
  WriteBool(*key, "nfa", true);
  // Any value of that name counts as present, whatever its type.
  WriteString(*key, "delShortcuts", "odd");
  auto program = store.Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, true);
  // An earlier update time does not survive: it is replaced by 46000 plus 0.125.
  WriteDateTime(*program, "uTime", 1.0);

  FakeAutorun autorun;
  RunInstallMode(store, autorun, 46000.0);
  EXPECT_EQ(ReadBool(*key, "autoUpdate"), false);
  EXPECT_EQ(ReadBool(*key, "nfa"), true);
  EXPECT_EQ(ReadString(*key, "delShortcuts"), "odd");
  EXPECT_DOUBLE_EQ(ReadUpdateTime(store), 46000.125);
}

TEST(InstallMode, UnopenableSettingsKeyStillDelaysTheCheck) {
  MemorySettingsStore store;
  // Access to the settings key is refused, but the update time lives under another key and is
  // still written; the settings key stays unopenable afterwards.
  store.DenyAccess(RegHive::CurrentUser, kSettingsKey);
  FakeAutorun autorun;
  RunInstallMode(store, autorun, 45000.0);
  EXPECT_DOUBLE_EQ(ReadUpdateTime(store), 45000.125);
  EXPECT_EQ(store.Open(RegHive::CurrentUser, kSettingsKey, RegAccess::Read, false), nullptr);
}

TEST(AutorunTrigger, AtLogonAndDailyRecords) {
  const CivilDateTime today{2026, 12, 13, 17, 45, 10, 0};
  // Both kinds take their begin date from the given day. A logon trigger ignores the given hour
  // and minute and has no day interval, while a daily trigger keeps 9:30 and repeats every day.
  const TriggerRecord logon = MakeTriggerRecord(today, true, 9, 30);
  EXPECT_EQ(logon.type, kTriggerAtLogon);
  EXPECT_EQ(logon.beginYear, 2026);
  EXPECT_EQ(logon.beginMonth, 12);
  EXPECT_EQ(logon.beginDay, 13);
  EXPECT_EQ(logon.startHour, 0);  // the given time only counts for a daily trigger
  EXPECT_EQ(logon.startMinute, 0);
  EXPECT_EQ(logon.daysInterval, 0);

  const TriggerRecord daily = MakeTriggerRecord(today, false, 9, 30);
  EXPECT_EQ(daily.type, kTriggerDaily);
  EXPECT_EQ(daily.startHour, 9);
  EXPECT_EQ(daily.startMinute, 30);
  EXPECT_EQ(daily.daysInterval, 1);
  EXPECT_EQ(daily.beginDay, 13);
}

}  // namespace
}  // namespace kestrova

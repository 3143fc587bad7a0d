/*
 * Carries out the install mode: ensures the autorun job, schedules the first update check three
 * hours on, and writes the default settings not yet set.
 */
#include "selfupdate/install_modes.h"

#include "foundation/settings_layout.h"

namespace kestrova {

void SeedDefaultSettings(SettingsStore& store) {
  auto key = store.Open(RegHive::CurrentUser, kSettingsKey, RegAccess::ReadWrite, true);
  // When the settings key cannot be opened, nothing is seeded.
  if (!key) return;
  const struct {
    const char* name;
    bool value;
  } defaults[] = {{"autoUpdate", true}, {"nfa", false}, {"delShortcuts", true}};
  for (const auto& d : defaults) {
    if (!key->ValueExists(d.name)) WriteBool(*key, d.name, d.value);
  }
}

void RunInstallMode(SettingsStore& store, AutorunTask& autorun, double now) {
  autorun.EnsureAutorunTask();
  WriteUpdateTime(store, now + kFirstCheckDelay);
  SeedDefaultSettings(store);
}

}  // namespace kestrova

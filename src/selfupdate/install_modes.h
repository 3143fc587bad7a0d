#pragma once
// What the install mode ("-INSTALL", run by the product's setup) and the uninstall mode ("-UNINSTALL")
// do besides the uninstall report.

#include "foundation/settings_store.h"
#include "selfupdate/autorun_task.h"

namespace kestrova {

// The first scheduled update check waits this long after an install (three hours, in days).
inline constexpr double kFirstCheckDelay = 0.125;

// Writes "autoUpdate" = true, "nfa" = false and "delShortcuts" = true where the value does not exist
// yet; the user's own choices from an earlier install stay.
void SeedDefaultSettings(SettingsStore& store);

// The autorun job, "uTime" = now + three hours, the missing default settings.
void RunInstallMode(SettingsStore& store, AutorunTask& autorun, double now);

}  // namespace kestrova

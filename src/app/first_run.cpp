/*
 * Decides once per Windows user whether the first-run dialogs are due, writing the marker so that
 * later starts answer false.
 */
#include "app/first_run.h"

#include "foundation/settings_layout.h"

namespace kestrova {

bool TestFirstRun(SettingsStore& store) {
  try {
    const auto key = store.Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, false);
    if (!key) return true;
    if (key->ValueExists("frun")) return false;
    WriteInteger(*key, "frun", 1);
    return true;
  } catch (...) {
    return true;
  }
}

}  // namespace kestrova

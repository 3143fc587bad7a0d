#pragma once
// The first-run marker "frun": the first-run dialogs are shown once per Windows user.

#include "foundation/settings_store.h"

namespace kestrova {

// True on a first run: the per-user program key cannot be opened (nothing is written then), or it
// has no "frun" (then "frun" = 1 is written). Any error while testing counts as a first run.
bool TestFirstRun(SettingsStore& store);

}  // namespace kestrova

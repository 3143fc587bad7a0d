#pragma once
// The language change from the Settings window: the splash while the program switches, the restart
// message, and a new instance started with "-forcestart" (so that it does not give way to this one).

#include "localisation/localizer.h"

namespace kestrova {

// `selected` is the language of the Settings window's selected item, or null. Nothing happens (false)
// without a selection, for the language already active, or when its file cannot be read. Answers true
// when the new instance was started: the caller then ends this one through the normal shutdown.
bool SwitchLanguageAndRestart(const LanguageEntry* selected);

}  // namespace kestrova

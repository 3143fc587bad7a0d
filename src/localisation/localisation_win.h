#pragma once
// The localisation component on Windows: its languages folder, the remembered language ("LocalizerExt"
// under the per-user "Languages" key) and the switch that re-translates every open window at once.
// Its errors are silent: a missing or unreadable file leaves the current language active.

#include <string>

#include "localisation/localizer.h"

namespace kestrova {

// At start, before the first window: the languages folder ("language_folder", else the program's
// folder; created with its parents when not empty), the language files listed, the remembered
// language made active.
void PrepareLocalisation();

// The folder the component lists, without trailing backslash.
std::string ComponentLanguageFolder();

// Makes the language of `entry` active, remembers it and re-translates the open windows. False (and
// nothing changed) when its file cannot be read as a language file.
bool SwitchLanguage(const LanguageEntry& entry);

// True when the low 8 bits (the primary language) of the system's default locale differ from those
// of `localeId`.
bool SystemLocaleDiffers(int localeId);

// The text of "lng" in the server requests.
std::string LanguageAbbreviation();

}  // namespace kestrova

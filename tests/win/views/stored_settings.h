#pragma once
// The program's stored settings as the view tests reach them in the registry of the test prefix.

#include <memory>
#include <string>

#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"

namespace kestrova::test {

inline std::unique_ptr<SettingsKey> Key(const char* path) {
  return Registry().Open(RegHive::CurrentUser, path, RegAccess::ReadWrite, true);
}

// The test prefix is shared with later tests: what a test stores is removed again.
inline void ForgetSettings() {
  auto settings = Key(kSettingsKey);
  for (const char* name : {"autoUpdate", "nfa", "delShortcuts", "updT", "hidems"})
    settings->DeleteValue(name);
  Key(kProgramKey)->DeleteValue("uTime");
  auto suggested = Key(kSuggestedKey);
  for (const std::string& name : suggested->ValueNames()) suggested->DeleteValue(name);
}

}  // namespace kestrova::test

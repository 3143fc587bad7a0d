#pragma once
// The Uninstall entries Windows knows, from every registry view.

#include <vector>

#include "plugin/version_rules.h"

namespace kestrova::tools {

// HKEY_CURRENT_USER, then the machine's 32-bit view, then (on 64-bit Windows) its 64-bit view; within a
// view in the registry's enumeration order. Entries that cannot be read are skipped.
std::vector<UninstallEntry> ReadUninstallEntries();

}  // namespace kestrova::tools

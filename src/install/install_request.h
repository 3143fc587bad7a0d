#pragma once
// The install request's pieces that need no window: the ids of a list, and the record of every request
// under "InstalledApps".

#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings_store.h"

namespace kestrova {

inline constexpr const char* kRetrievingInstallerText = "Please wait, retrieving installer...";

// The ids of a comma-separated list; empty pieces (a trailing comma) are dropped.
std::vector<std::string> SplitIdList(std::string_view list);

// The 9 bytes recorded for a requested application: a zero byte, then the date-time `now` (days since
// 30 December 1899, local time) as an 8-byte little-endian floating-point number.
std::string InstalledAppsValue(double now);

// Writes that value under each id in "InstalledApps", creating the key; a key that cannot be opened
// records nothing.
void RecordInstallRequest(SettingsStore& store, const std::vector<std::string>& ids, double now);

}  // namespace kestrova

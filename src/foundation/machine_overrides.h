#pragma once
// Test and demo overrides of the server addresses and of the start time. They come only from a
// machine-wide key that administrators alone can write: the updater runs elevated, so nothing a user's
// program can set (its environment, the user's registry) may point it at another server.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/settings_store.h"

namespace kestrova {

// HKEY_LOCAL_MACHINE, in the registry view of this 32-bit program.
inline constexpr const char* kOverridesKey = "Software\\Tarnwell Labs\\Kestrova\\Test";
inline constexpr const char* kBaseUrlOverride = "BaseUrl";
inline constexpr const char* kAnalyticsUrlOverride = "AnalyticsUrl";
inline constexpr const char* kUptimeOffsetOverride = "UptimeOffsetMs";

// The override's text when the key holds a non-empty string under `name`, else `fallback`.
std::string OverrideOr(SettingsStore& store, std::string_view name, std::string_view fallback);

// "UptimeOffsetMs" as a whole number of milliseconds; 0 when absent, not a number or negative.
int64_t UptimeOffsetOverride(SettingsStore& store);

}  // namespace kestrova

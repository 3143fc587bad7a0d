#pragma once
// Where the program keeps its settings in the registry, and the readers that give each value its
// default when it is missing or unreadable.

#include "foundation/settings_store.h"

namespace kestrova {

// Per-user program key and its subkeys (the letter case is the program's own; the registry ignores it).
inline constexpr const char* kProgramKey = "Software\\Tarnwell labs\\Kestrova Updater";
inline constexpr const char* kSettingsKey = "Software\\Tarnwell labs\\Kestrova Updater\\Settings";
inline constexpr const char* kIgnoreKey = "Software\\Tarnwell labs\\Kestrova Updater\\iUpdates";
inline constexpr const char* kNewsIdsKey = "Software\\Tarnwell labs\\Kestrova Updater\\ids";
inline constexpr const char* kSuggestedKey = "Software\\Tarnwell labs\\Kestrova Updater\\Suggested";
inline constexpr const char* kSubmitKey = "Software\\Tarnwell labs\\Kestrova Updater\\Submit";
inline constexpr const char* kInstalledAppsKey = "Software\\Tarnwell labs\\Kestrova Updater\\InstalledApps";
inline constexpr const char* kLanguagesKey = "Software\\Tarnwell labs\\Kestrova Updater\\Languages";
// Per-user data key (plug-in and kit names).
inline constexpr const char* kDataKey = "Software\\Tarnwell Labs\\Kestrova";
// Shared by every program that reports usage.
inline constexpr const char* kAnalyticsKey = "Software\\Tarnwell Labs\\Analytics";
// Machine-wide, written by the product's setup and only read here.
inline constexpr const char* kMachineKey = "Software\\Tarnwell Labs\\Kestrova Updater";

// Interval of the scheduled update check.
enum UpdateInterval : int32_t { kHourly = 0, kDaily = 1, kWeekly = 2 };

struct UserSettings {
  bool autoUpdate = true;    // "autoUpdate": run at Windows start-up
  bool nfa = true;           // "nfa": news for all applications
  int32_t updT = kHourly;    // "updT"
  bool delShortcuts = true;  // "delShortcuts"
};

// Values outside 0..2 read as daily; a missing or unreadable value as hourly.
UserSettings LoadUserSettings(SettingsStore& store);
void SaveUserSettings(SettingsStore& store, const UserSettings& settings);

// "uTime": start of the last scheduled check; 0 (a check is due at once) when missing or unreadable.
double ReadUpdateTime(SettingsStore& store);
void WriteUpdateTime(SettingsStore& store, double value);

// "lnd": start of the last news download; one day before `now` when missing or unreadable.
double ReadLastNewsDownload(SettingsStore& store, double now);
void WriteLastNewsDownload(SettingsStore& store, double value);

// "hidems": hide Microsoft's applications in the suggestion list; true when missing.
bool ReadHideMicrosoft(SettingsStore& store);
void WriteHideMicrosoft(SettingsStore& store, bool value);

}  // namespace kestrova

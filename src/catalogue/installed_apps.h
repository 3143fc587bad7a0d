#pragma once
// The applications Windows knows as installed (the "Uninstall" entries of the registry), read for the
// dialog in which the user proposes applications for the catalogue.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings_store.h"

namespace kestrova {

inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Whether a path names an existing file (the registry's text taken as it is: no quotes removed).
using FileTest = std::function<bool(const std::string& path)>;

struct TOneInstalledApp {
  // Reads the entry `subkey` of the opened Uninstall key `root` and decides `listed`.
  TOneInstalledApp(SettingsKey& root, std::string_view subkey, const FileTest& fileExists);
  TOneInstalledApp() = default;

  std::string displayName;
  std::string installLocation;
  std::string iconFile;        // "DisplayIcon" before its last comma
  std::shared_ptr<void> icon;  // the loaded icon, released with the record
  uint8_t listed = 0;          // 1: the entry may be shown
  void* suggestRow = nullptr;  // the suggestion dialog's row, not owned
  int32_t suggestState = 0;    // saved suggestion state
};

using InstalledAppList = std::vector<std::unique_ptr<TOneInstalledApp>>;

// The registry views read, in order: the user's, the machine's (32-bit view for this 32-bit program)
// and, under 64-bit Windows, the machine's 64-bit view.
struct UninstallView {
  RegHive hive;
  bool view64;
};
std::vector<UninstallView> UninstallViews(bool wow64);

// Appends a record for each listed entry, view after view, entries in the registry's order; a view
// that does not open is skipped.
void ScanInstalledApps(SettingsStore& store, bool wow64, const FileTest& fileExists, InstalledAppList& out);

void FreeInstalledApps(InstalledAppList& list);

// Orders by display name with `less` (the platform's case-insensitive comparison); equal names keep
// their order, so an application registered in two views shows twice side by side.
using NameLess = std::function<bool(const std::string&, const std::string&)>;
void SortInstalledApps(InstalledAppList& list, const NameLess& less);

// The suggestion dialog's preparation after the scan: sorts, reads each record's saved suggestion
// state and unlists records without icon file or whose name begins with the name of a catalogued
// application (letter case ignored; an empty catalogue name covers nothing).
void PrepareSuggestionCandidates(InstalledAppList& list, SettingsStore& store,
                                 const std::vector<std::string>& catalogueNames, const NameLess& less);

}  // namespace kestrova

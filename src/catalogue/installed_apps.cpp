/*
 * Reads the registry's Uninstall entries into records, decides for each whether it may be shown,
 * and prepares those records for the suggestion dialog. ScanInstalledApps walks each view from
 * UninstallViews and keeps only records whose constructor set listed to 1.
 * PrepareSuggestionCandidates then sorts them by name, loads each one's saved suggestion state and
 * unlists records that have no icon file or that a catalogue name already covers.
 */
#include "catalogue/installed_apps.h"

#include <algorithm>

#include "catalogue/suggestions.h"
#include "foundation/text.h"

namespace kestrova {

TOneInstalledApp::TOneInstalledApp(SettingsKey& root, std::string_view subkey, const FileTest& fileExists) {
  auto entry = root.OpenSubkey(subkey, RegAccess::Read);
  if (!entry) return;
  // Only the presence counts: "SystemComponent" = 0 still hides the entry.
  if (entry->ValueExists("SystemComponent") || entry->ValueExists("NoRemove")) return;
  displayName = ReadString(*entry, "DisplayName").value_or("");
  installLocation = ReadString(*entry, "InstallLocation").value_or("");
  iconFile = ReadString(*entry, "DisplayIcon").value_or("");
  // The icon index after the last comma is cut off: "C:\App\app.exe,0" becomes "C:\App\app.exe",
  // and a value without a comma stays whole.
  if (const size_t comma = iconFile.rfind(','); comma != std::string::npos) iconFile.resize(comma);
  // The updater's own entry is never offered.
  listed = (fileExists(iconFile) && !displayName.empty() &&
            LowerAscii(displayName).find("kestrova") == std::string::npos)
               ? 1
               : 0;
}

std::vector<UninstallView> UninstallViews(bool wow64) {
  std::vector<UninstallView> views{{RegHive::CurrentUser, false}, {RegHive::LocalMachine, false}};
  // Under 64-bit emulation three views are read, otherwise two.
  if (wow64) views.push_back({RegHive::LocalMachine, true});
  return views;
}

void ScanInstalledApps(SettingsStore& store, bool wow64, const FileTest& fileExists, InstalledAppList& out) {
  for (const UninstallView& view : UninstallViews(wow64)) {
    auto key = store.Open(view.hive, kUninstallKey, RegAccess::Read, false, view.view64);
    if (!key) continue;
    for (const std::string& name : key->SubkeyNames()) {
      auto record = std::make_unique<TOneInstalledApp>(*key, name, fileExists);
      // A record that is not listed is freed when the pointer goes out of scope at the end of the
      // pass.
      if (record->listed == 1) out.push_back(std::move(record));
    }
  }
}

void FreeInstalledApps(InstalledAppList& list) { list.clear(); }

void SortInstalledApps(InstalledAppList& list, const NameLess& less) {
  std::stable_sort(list.begin(), list.end(),
                   [&less](const auto& a, const auto& b) { return less(a->displayName, b->displayName); });
}

void PrepareSuggestionCandidates(InstalledAppList& list, SettingsStore& store,
                                 const std::vector<std::string>& catalogueNames, const NameLess& less) {
  SortInstalledApps(list, less);
  for (auto& record : list) {
    record->suggestState = ReadSuggestState(store, record->displayName);
    // A catalogue record without a name would begin every name: it covers nothing.
    const bool covered =
        std::any_of(catalogueNames.begin(), catalogueNames.end(), [&](const std::string& name) {
          // Case is ignored, so a catalogue name "Foo" covers "foobar Pro".
          return !name.empty() && StartsWithNoCase(record->displayName, name);
        });
    if (record->iconFile.empty() || covered) record->listed = 0;
  }
}

}  // namespace kestrova

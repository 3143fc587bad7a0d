/*
 * Copies, compares and sorts application records; CompareApps defines the order that SortApps
 * gives the shared list.
 */
#include "catalogue/catalogue_model.h"

#include <algorithm>

namespace kestrova {

// The fields not copied here (selection, hover, update mark, new version, row references) keep
// their defaults; `icon` is a shared_ptr, so both records share one picture.
AppPtr CopyApp(const TOneApp& app) {
  auto copy = std::make_shared<TOneApp>();
  copy->iconLoading = app.iconLoading;
  copy->id = app.id;
  copy->twinId = app.twinId;
  copy->name = app.name;
  copy->groupId = app.groupId;
  copy->catalogueVersion = app.catalogueVersion;
  copy->installedVersion = app.installedVersion;
  copy->iconReady = app.iconReady;
  copy->description = app.description;
  copy->shortName = app.shortName;
  copy->icon = app.icon;
  copy->completeVersions = app.completeVersions;
  return copy;
}

int CompareApps(const TOneApp& a, const TOneApp& b) {
  // An application with an update sorts before one without, whatever their installed state or
  // names.
  if (a.updateAvailable != b.updateAvailable) return a.updateAvailable ? -1 : 1;
  const bool aInstalled = !a.installedVersion.empty(), bInstalled = !b.installedVersion.empty();
  if (aInstalled != bInstalled) return aInstalled ? -1 : 1;
  if (const int byName = CompareTextNoCase(a.name, b.name); byName != 0) return byName;
  return CompareTextNoCase(a.shortName, b.shortName);
}

// std::sort is not stable, so records equal on all four keys may end up in either order.
void SortApps(AppList& apps) {
  std::sort(apps.begin(), apps.end(),
            [](const AppPtr& a, const AppPtr& b) { return CompareApps(*a, *b) < 0; });
}

}  // namespace kestrova

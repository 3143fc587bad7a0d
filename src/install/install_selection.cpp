/*
 * Both passes build a comma-terminated id string through Take. Take appends the id, clears the
 * tick and tells the caller. TakeSelectedIds asks the reinstall question at most once per pass.
 */
#include "install/install_selection.h"

namespace kestrova {

namespace {

void Take(TOneApp& app, std::string& ids, const std::function<void(TOneApp&)>& unticked) {
  ids += app.id + ",";
  app.selected = false;
  unticked(app);
}

}  // namespace

SelectionPass TakeSelectedIds(const AppList& apps, const std::function<bool()>& confirmReinstall,
                              const std::function<void(TOneApp&)>& unticked) {
  SelectionPass pass;
  bool asked = false;
  for (const AppPtr& app : apps) {
    // The "show all" group entry is never requested, even when ticked.
    if (!app->selected || app->id == kGroupShowAll) continue;
    // Example: installed version "1.2" with no update counts as up to date and triggers the
    // question; an application that is not installed never does.
    const bool upToDate = !app->installedVersion.empty() && !app->updateAvailable;
    if (upToDate && !asked) {
      asked = true;
      if (!confirmReinstall()) {
        pass.declined = true;
        return pass;
      }
    }
    Take(*app, pass.ids, unticked);
  }
  return pass;
}

std::string TakeUpdateIds(const AppList& apps, const std::function<void(TOneApp&)>& unticked) {
  std::string ids;
  for (const AppPtr& app : apps) {
    // Goes by the update flag alone, whatever the tick or id.
    if (app->updateAvailable) Take(*app, ids, unticked);
  }
  return ids;
}

}  // namespace kestrova

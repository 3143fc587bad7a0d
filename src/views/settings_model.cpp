/*
 * Holds the options in memory and flips them on clicks; Save writes them with the update time and
 * brings the autorun job in line with autoUpdate.
 */
#include "views/settings_model.h"

namespace kestrova {

bool SettingsModel::ToggleAutoUpdate() {
  values_.autoUpdate = !values_.autoUpdate;
  return !values_.autoUpdate;
}

void SettingsModel::Save(SettingsStore& store, AutorunTask& autorun, int updatesIndex, double now) {
  values_.updT = updatesIndex;
  WriteUpdateTime(store, now);
  SaveUserSettings(store, values_);
  if (values_.autoUpdate) {
    autorun.EnsureAutorunTask();
  } else {
    autorun.RemoveAutorunTask();
  }
}

}  // namespace kestrova

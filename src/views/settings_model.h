#pragma once
// The program's options as the Settings window holds them: loaded when the window is created, changed
// in memory by the user's clicks, stored with "uTime" and the autorun job whenever the window closes.

#include "foundation/settings_layout.h"
#include "selfupdate/autorun_task.h"

namespace kestrova {

inline constexpr const char* kAutorunOffMessage = "Automatic updates will be disabled";

class SettingsModel {
 public:
  // Values of a fresh account; any stored value replaces them, "updT" outside 0..2 reads as daily.
  void Load(SettingsStore& store) { values_ = LoadUserSettings(store); }
  const UserSettings& values() const { return values_; }

  // Each flips its option. Answers true when turning "autoUpdate" off: the user is told at once.
  bool ToggleAutoUpdate();
  void ToggleDelShortcuts() { values_.delShortcuts = !values_.delShortcuts; }
  void ToggleNewsAll() { values_.nfa = !values_.nfa; }

  // `updatesIndex` is the chosen interval. Writes "uTime" = now (the next scheduled check counts from
  // here), the four options, then creates the autorun job when missing or deletes it.
  void Save(SettingsStore& store, AutorunTask& autorun, int updatesIndex, double now);

 private:
  UserSettings values_;
};

}  // namespace kestrova

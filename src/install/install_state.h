#pragma once
// The install area's process-wide flags (user-interface thread only). The main window's busy test reads
// them, and sets `notifyWhenDone` when the user asks for the window during a run.

#include <functional>
#include <string>

namespace kestrova {

struct InstallState {
  bool inAutoInstall = false;     // from the install request until its run has ended
  bool installerRunning = false;  // from the kit's start until it has ended
  bool notifyWhenDone = false;    // the user asked for the main window during a run
  // The interface language's code ("DEU"; empty for the built-in English). Unset, the language the
  // requests name is used.
  std::function<std::string()> languageCode;
};

InstallState& Installs();

// An install is being prepared or the kit runs: what the main window's InstallBusy answers.
inline bool InstallInProgress() { return Installs().inAutoInstall || Installs().installerRunning; }

}  // namespace kestrova

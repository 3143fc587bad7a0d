#pragma once
// The busy test of the tray program: while catalogue work or an install runs, the main window must not
// open; the refusal says why, and a refused action can be run once the busy period has ended.

#include <optional>
#include <string>

namespace kestrova {

struct BusyFlags {
  bool inAutoInstall = false;
  bool installerRunning = false;
  bool catalogueLoading = false;
  bool checking = false;
  bool newsLoading = false;
};

bool IsBusy(const BusyFlags& flags);

enum class Refusal { None, AutoInstall, InstallerRunning, ListUpdating };

// The first reason in this order: an automatic install, the installer kit, catalogue work.
Refusal RefusalFor(const BusyFlags& flags);
// In the interface language.
std::string RefusalText(Refusal refusal);
// The message dialog's kind: information (2), or information above all windows (4).
int RefusalKind(Refusal refusal);

// The tray actions that a refusal can put off.
enum class TrayAction { ShowWindow, InstallPrograms, Settings };

// Remembers the last action refused while the list was being updated, and hands it back once nothing
// is busy and no refusal message is open. An action refused for an install is not replayed: the user
// is notified when the install ends.
class TrayActionReplay {
 public:
  void Remember(TrayAction action) { pending_ = action; }
  bool Pending() const { return pending_.has_value(); }
  std::optional<TrayAction> TakeDue(const BusyFlags& flags, bool messageShown);

 private:
  std::optional<TrayAction> pending_;
};

}  // namespace kestrova

/*
 * Decides whether the app is busy and which refusal applies, in the priority order automatic
 * install, running installer, list update. It also holds one tray action to replay once nothing
 * blocks it.
 */
#include "app/busy_rules.h"

#include "localisation/localizer.h"

namespace kestrova {

bool IsBusy(const BusyFlags& flags) { return RefusalFor(flags) != Refusal::None; }

Refusal RefusalFor(const BusyFlags& flags) {
  if (flags.inAutoInstall) return Refusal::AutoInstall;
  if (flags.installerRunning) return Refusal::InstallerRunning;
  // Any one of the catalogue, check or news flags counts as a list update.
  if (flags.catalogueLoading || flags.checking || flags.newsLoading) return Refusal::ListUpdating;
  return Refusal::None;
}

std::string RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::AutoInstall:
      return Tr("An automatic update is in progress. You will be notified as soon as the update finishes.");
    case Refusal::InstallerRunning:
      return Tr(
          "One instance of Kestrova Updater is running.\r\nIf the installation finished, please close it "
          "before opening another instance.");
    case Refusal::ListUpdating:
      return Tr("The application list is being updated. Please wait a few moments.");
    default:
      return {};
  }
}

// The installer case gets kind 4; every other refusal, None included, gets kind 2.
int RefusalKind(Refusal refusal) { return refusal == Refusal::InstallerRunning ? 4 : 2; }

std::optional<TrayAction> TrayActionReplay::TakeDue(const BusyFlags& flags, bool messageShown) {
  // While a message is shown or the app is busy, nothing is returned and the action stays pending.
  if (!pending_ || messageShown || IsBusy(flags)) return std::nullopt;
  const std::optional<TrayAction> due = pending_;
  // The pending action is cleared so it is replayed only once.
  pending_.reset();
  return due;
}

}  // namespace kestrova

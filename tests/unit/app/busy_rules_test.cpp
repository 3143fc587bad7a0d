/*
 * Checks how busy flags map to the refusal shown to the user, and how a refused tray action is
 * replayed once nothing is busy.
 */
#include "app/busy_rules.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Reasons rank in this order: auto-install, then installer running, then any of the catalogue,
// check or news loads. Only the installer refusal has kind 4; the others have 2. IsBusy is true
// exactly when some refusal applies.
TEST(BusyRules, RefusalFollowsTheFirstBusyReason) {
  struct Case {
    BusyFlags flags;
    Refusal refusal;
    int kind;
  };
  const Case cases[] = {
      {{}, Refusal::None, 2},
      {{.inAutoInstall = true, .installerRunning = true, .checking = true}, Refusal::AutoInstall, 2},
      {{.installerRunning = true, .newsLoading = true}, Refusal::InstallerRunning, 4},
      {{.catalogueLoading = true}, Refusal::ListUpdating, 2},
      {{.checking = true}, Refusal::ListUpdating, 2},
      {{.newsLoading = true}, Refusal::ListUpdating, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusalFor(c.flags), c.refusal);
    EXPECT_EQ(IsBusy(c.flags), c.refusal != Refusal::None);
    if (c.refusal != Refusal::None) {
      EXPECT_EQ(RefusalKind(c.refusal), c.kind);
    }
  }
  EXPECT_EQ(RefusalText(Refusal::ListUpdating),
            "The application list is being updated. Please wait a few moments.");
  EXPECT_EQ(RefusalText(Refusal::AutoInstall),
            "An automatic update is in progress. You will be notified as soon as the update finishes.");
  EXPECT_EQ(RefusalText(Refusal::InstallerRunning),
            "One instance of Kestrova Updater is running.\r\nIf the installation finished, please close it "
            "before opening another instance.");
}

// Only one action is held, and the latest one wins. TakeDue returns it only when no flag is set
// and no refusal message is open. It then clears the action, so the action fires once.
TEST(BusyRules, RefusedActionIsReplayedOnceWhenTheBusyPeriodEnds) {
  TrayActionReplay replay;
  const BusyFlags busy{.checking = true};
  EXPECT_FALSE(replay.TakeDue({}, false));  // nothing remembered
  replay.Remember(TrayAction::ShowWindow);
  replay.Remember(TrayAction::Settings);  // the last refused action wins
  EXPECT_FALSE(replay.TakeDue(busy, false));
  EXPECT_FALSE(replay.TakeDue({}, true));  // a refusal message is still open
  EXPECT_TRUE(replay.Pending());
  EXPECT_EQ(replay.TakeDue({}, false), TrayAction::Settings);
  EXPECT_FALSE(replay.Pending());
  EXPECT_FALSE(replay.TakeDue({}, false));
}

}  // namespace
}  // namespace kestrova

/*
 * Sends the uninstall analytics event, then sleeps in 10 ms turns until EventNetrimise() returns 0
 * or less or the turns run out.
 */
#include "selfupdate/uninstall_report_win.h"

#include <windows.h>

#include "analytics/analytics_win.h"

namespace kestrova {

void SendUninstallReport(unsigned waitTurns) {
  constexpr DWORD kTurnMs = 10;
  Init_ANALYTICS("1.0", KESTROVA_TRACKING_ID, "Setup Reporting", "", true);
  Add_ANALYTICS_Event("Setup Reporting", "Kestrova `Updater", "Installer", "Uninstalled", -1);
  for (unsigned turn = 0; turn < waitTurns && EventNetrimise() > 0; ++turn) Sleep(kTurnMs);
}

}  // namespace kestrova

/*
 * Holds the single catalogue state and the main window port that the catalogue flows reach through
 * CatalogueWindow(). Until a window registers, or after a null port is set, calls go to NoWindow,
 * which does nothing and returns fixed answers. Flows therefore run without a window and never
 * need a null check.
 */
#include "catalogue/catalogue_state.h"

#include "catalogue/main_window_port.h"

namespace kestrova {

namespace {

class NoWindow final : public MainWindowPort {
 public:
  void SetUpdatesLabel(const std::string&) override {}
  void ShowBell(bool) override {}
  void ClearSearchText() override {}
  void ShowSplash(const std::string&) override {}
  void HideSplash() override {}
  // Returns a fixed answer chosen only by bit 4 of `buttons`, so no dialog is shown.
  int Message(const std::string&, int, int buttons) override { return buttons & 4 ? 1 : 7; }
  bool MainVisible() override { return false; }
  // Reports the main window as enabled but not visible.
  bool MainEnabled() override { return true; }
  bool MainIsForeground() override { return false; }
  void EnableMain(bool) override {}
  bool PopupOpen() override { return false; }
  void ClosePopups() override {}
  void ShowUpdatesPopupWindow(const std::string&) override {}
  void StartCheckDelayedTimer() override {}
  bool InstallBusy() override { return false; }
  void ShowAppIcon(TOneApp&) override {}
  void DiscardGroupPanels() override {}
  void DiscardAppRows() override {}
  void RefreshNews() override {}
  void LoadGroupsAndApps() override {}
  void Terminate() override {}
  void* MainHandle() override { return nullptr; }
  void ShowFromTray() override {}
  void CloseMain() override {}
  bool Exiting() override { return false; }
  void ShowAppChecked(TOneApp&) override {}
  void UpdateInstallCaption() override {}
  void BellClick() override {}
  void ShowUpdateFinishedPopup(const std::string&) override {}
};

NoWindow g_noWindow;
MainWindowPort* g_port = &g_noWindow;
CatalogueState g_state;

}  // namespace

CatalogueState& Catalogue() { return g_state; }

MainWindowPort& CatalogueWindow() { return *g_port; }
// Null brings back NoWindow, so CatalogueWindow() always has an object to return.
void SetMainWindowPort(MainWindowPort* port) { g_port = port ? port : &g_noWindow; }

}  // namespace kestrova

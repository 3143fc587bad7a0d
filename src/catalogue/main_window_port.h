#pragma once
// What the catalogue's flows ask of the main window. The main window implements it; until one is set,
// a port that does nothing stands in (no window: nothing to show).

#include <memory>
#include <string>

#include "catalogue/catalogue_model.h"

namespace kestrova {

// Pictures of the main window's image list "ilIcons" that the catalogue uses.
enum StockPicture : int { kPictureFailed = 0, kPictureTicked = 2, kPictureUnticked = 3, kPictureGlobe = 4 };

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;

  // The bell: its label text, and whether the bell and the label show.
  virtual void SetUpdatesLabel(const std::string& text) = 0;
  virtual void ShowBell(bool show) = 0;
  virtual void ClearSearchText() = 0;
  virtual void ShowSplash(const std::string& text) = 0;
  virtual void HideSplash() = 0;
  // As MessageDialog: kinds 1 error, 2 information, 3 confirmation; buttons Yes 1, No 2, OK 4.
  virtual int Message(const std::string& text, int kind, int buttons) = 0;

  virtual bool MainVisible() = 0;
  virtual bool MainEnabled() = 0;
  virtual bool MainIsForeground() = 0;
  virtual void EnableMain(bool enable) = 0;

  // The update popup ("FBabula" forms).
  virtual bool PopupOpen() = 0;
  virtual void ClosePopups() = 0;
  virtual void ShowUpdatesPopupWindow(const std::string& text) = 0;
  virtual void StartCheckDelayedTimer() = 0;

  // An installer kit runs or an install is being prepared.
  virtual bool InstallBusy() = 0;

  // The record's icon changed: show it in the row when the record has one.
  virtual void ShowAppIcon(TOneApp& app) = 0;
  // The main window lets go of its references into the records before they are freed.
  virtual void DiscardGroupPanels() = 0;
  virtual void DiscardAppRows() = 0;

  virtual void RefreshNews() = 0;
  virtual void LoadGroupsAndApps() = 0;
  // The application is asked to terminate (it ends when control returns to the message loop).
  virtual void Terminate() = 0;

  // What an install run asks. The main window's handle (an HWND), null when there is none.
  virtual void* MainHandle() = 0;
  // Shows the main window as a double click on the tray icon does.
  virtual void ShowFromTray() = 0;
  // Closes the main window: it only hides to the tray while the program is not exiting.
  virtual void CloseMain() = 0;
  // "Exit" was chosen or Windows is ending the user's log-on.
  virtual bool Exiting() = 0;
  // The application's check picture in its row, the caption of "Install apps", a click on the bell.
  virtual void ShowAppChecked(TOneApp& app) = 0;
  virtual void UpdateInstallCaption() = 0;
  virtual void BellClick() = 0;
  // The popup in its form that says an automatic update run has finished.
  virtual void ShowUpdateFinishedPopup(const std::string& text) = 0;
};

MainWindowPort& CatalogueWindow();
// The port stays the caller's; null sets the stand-in again.
void SetMainWindowPort(MainWindowPort* port);

}  // namespace kestrova

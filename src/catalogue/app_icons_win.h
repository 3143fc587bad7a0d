#pragma once
// The applications' icons: taken from the icon cache in the data folder or downloaded from the
// server, at most six downloads at a time, in list order.

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "catalogue/catalogue_model.h"
#include "catalogue/main_window_port.h"
#include "ui/gdi_win.h"

namespace kestrova {

// What `TOneApp::icon` holds on Windows: the application's own icon, or a picture of "ilIcons".
struct AppIcon {
  UniqueIcon handle;  // the file's icon at its first image's size
  std::string file;   // the icon file, to draw it at any size
  int stockPicture = -1;
  mutable std::map<int, UniqueIcon> sized;  // made by AppIconAt
};
// The application's own icon `size` pixels square, made from the file's image that suits that size best
// (not a small image enlarged), once per size. Null for a stock picture.
HICON AppIconAt(const AppIcon& icon, int size);
std::shared_ptr<void> StockAppIcon(StockPicture picture);
const AppIcon* AppIconOf(const TOneApp& app);

// "<data folder>\cache\<id>.ico"; empty without a data folder.
std::string IconCachePath(const std::string& id);

void PrepareIcon(const AppPtr& app);
void LoadNextIcon();
// Aborts the downloads still running (before their records are freed by a reload).
void CancelIconDownloads();
size_t RunningIconDownloads();

}  // namespace kestrova

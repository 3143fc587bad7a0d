#pragma once
// Install runs on the user-interface thread: the install request, the kit's verification or download,
// its start and supervision, and the update check that follows. They reach the main window through
// CatalogueWindow() and wait by processing window messages.

#include <windows.h>

#include <string>

#include "foundation/run_file_win.h"
#include "foundation/win_handle.h"

namespace kestrova {

inline constexpr const char* kLaunchErrorText = "Unable to launch setup.";
inline constexpr const char* kUpdateFinishedText =
    "Kestrova finished updating your applications. Thank you for waiting!";

// "Install apps".
void BInstallClick();
// The bell's offer: installs every application with an update.
void InstallAllUpdates();
// Sends the install request for a comma-separated id list; InstallReply handles the answer.
void RequestInstall(const std::string& idList);
void InstallReply(const std::string& reply);
// Everything from the kit's verification to the final refresh.
void RunInstall(const std::string& reply);
// Starts the kit with its input and supervises it until it ends. `heldKit` is the kit file held with
// writing denied since its checks, `input` its input file held the same way; both are let go once the
// process has started. The kit is started only when its path still leads to the file held, in its own
// folder as the current folder.
void RunInstallerKit(const std::string& kitPath, RunFile input, UniqueFile heldKit);

// The kit of a digest in the data folder; empty without a data folder.
std::string KitPath(const std::string& digest);
// The kit's language files' folder: the language folder and "\installer"; empty without a language folder.
std::string InstallerDir();
// Deletes every file of the folder, whatever its attributes; subfolders stay. Errors are ignored.
void ClearDirectory(const std::string& folder);
// The MD5 of the file's contents as 32 lower-case hexadecimal digits, read through the handle from its
// start; empty when it cannot be read.
std::string FileMd5(HANDLE file);
// Brings the window to the foreground, which Windows grants only after user input: a click of the
// program's own on a 1 by 1 window at the screen's corner, the pointer put back once that click was
// handled (never where the user's pointer is). Errors are ignored.
void ForceForeground(HWND window);

}  // namespace kestrova

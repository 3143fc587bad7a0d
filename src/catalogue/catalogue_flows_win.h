#pragma once
// The catalogue's flows on the user-interface thread: loading the catalogue, the update check and its
// timers. They wait by processing window messages and reach the main window through CatalogueWindow().

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/run_file_win.h"
#include "selfupdate/self_update_win.h"

namespace kestrova {

// Trigger codes of an update check.
enum CheckCode : int { kCheckAtStart = 1, kCheckScheduled = 2, kCheckByUser = 4, kCheckAutorun = 6 };

inline constexpr const char* kNoUpdatesText = "No updates available for your applications at this time.";
inline constexpr const char* kPopupText = "has found updates for your applications.";
inline constexpr const char* kCheckingText = "Please wait, checking for updates...";

void LoadAppsIntern(bool withCheck);
void DiscardGroups();
void DiscardApps();

void CheckForAppUpdates(int code);
void RetDllNou(int code, const std::string& reply);
// A run file holding the "APPS" document; nothing when the plug-in has no AppVer. Throws
// std::runtime_error when the file cannot be made.
std::optional<RunFile> BuildAllAppsFile();
void ReceiveUpdates(int code, const std::string& reply);
void ShowUpdatesPopup(bool fromDelayTimer);
int64_t ProcessUptimeMs();
// How much earlier than its real start the run counts as started (the machine's "UptimeOffsetMs"
// override, 0 when absent or negative): tests of the five-minute and ten-minute rules use it instead of
// waiting.
int64_t StartedEarlierMs();

// Timer and button handlers of the main window.
void TimerUpdateTimer();
void TimerCheckDelayedTick();
void BCheckUpdatesClick();

// The self-update's way to the user, through the main window.
SelfUpdateUi MainWindowSelfUpdateUi();

}  // namespace kestrova

/*
 * Loads the catalogue on the user-interface thread and optionally runs the first update check. The
 * apps request is waited for while window messages keep being processed. Its reply then goes to
 * the self-update step and the plug-in steps, and is parsed into the shared lists through hooks
 * that reach the plug-in, the log and the two discard functions here. The first icons are started
 * after parsing. With a check requested, LoadAppsIntern returns only once the check has cleared
 * `state.checking`.
 */
#include <windows.h>

#include "catalogue/app_icons_win.h"
#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_reply.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/main_window_port.h"
#include "catalogue/plugin_host_win.h"
#include "catalogue/update_reply.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/tagged_text.h"
#include "localisation/localizer.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"

namespace kestrova {

namespace {
// How many records, counted from the front of the sorted list, get their icon prepared during the
// load itself.
constexpr size_t kFirstIcons = 6;
}  // namespace

SelfUpdateUi MainWindowSelfUpdateUi() {
  return {[] { CatalogueWindow().HideSplash(); },
          [](const std::string& text, int kind, int buttons) {
            return CatalogueWindow().Message(text, kind, buttons);
          },
          [] { CatalogueWindow().Terminate(); }};
}

void DiscardGroups() {
  CatalogueWindow().DiscardGroupPanels();
  Catalogue().groups.clear();
  Catalogue().currentGroupId.clear();
}

void DiscardApps() {
  // The window's rows and the running downloads are dropped before the records they refer to are
  // cleared.
  CatalogueWindow().DiscardAppRows();
  CancelIconDownloads();
  Catalogue().apps.clear();
}

void LoadAppsIntern(bool withCheck) {
  CatalogueState& state = Catalogue();
  MainWindowPort& window = CatalogueWindow();
  // True only while the request runs, so other handlers reached during the message processing can
  // tell that a load is in progress.
  state.catalogueLoading = true;
  DebugLog("Start LoadAppsIntern");
  std::string reply;
  {
    auto request = std::make_unique<TConectPHP>();
    Prepare(*request, GetAppsRequest(CurrentIdentity()));
    request->Start();
    // Waits in turns of 5 ms while processing messages; the finished request goes to ReleaseLater
    // rather than being destroyed at the end of the block.
    WaitProcessingMessages([&] { return request->busy(); }, 5);
    reply = request->reply();
    ReleaseLater(std::move(request));
  }
  state.catalogueLoading = false;

  DebugLog("IsUpdateRequired");
  // Runs on the whole reply before the catalogue is parsed; the parsing below takes its elements
  // out of `reply`.
  IsUpdateRequired(reply, MainWindowSelfUpdateUi());

  DebugLog("InstallNewDllIfNeeded");
  if (std::string block; TakeElementRaw("UPDBLOCK", reply, block)) Plugin().SetBlockText(block);
  Plugin().InstallNewDllIfNeeded(reply);
  DebugLog("LoadVerDll");
  Plugin().LoadVerDll();
  DebugLog("Pregatesc interfata");
  window.ClearSearchText();

  CatalogueHooks hooks;
  hooks.queryVersions = [](const std::string& id) { return Plugin().QueryAppVersions(id); };
  hooks.log = [](const std::string& line) { DebugLog(line); };
  hooks.discardGroups = DiscardGroups;
  hooks.discardApps = DiscardApps;
  hooks.is64BitWindows = IsRunningUnder64BitEmulation();
  hooks.names = {Tr("Show all"), Tr("Show selected only"), Tr("Latest news"), Tr("Unable to load apps.")};
  // Any record still without a picture after parsing gets the globe stock picture, so every row
  // has one.
  ApplyCatalogueReply(reply, state.groups, state.apps, hooks);
  for (const AppPtr& app : state.apps) {
    if (!app->icon) app->icon = StockAppIcon(kPictureGlobe);
  }
  // Reset, so the label reads as zero updates until a check counts them.
  state.updateCount = 0;

  // An icon that the first ones' cached loading already started is not started twice.
  for (size_t i = 0; i < state.apps.size() && i < kFirstIcons; ++i) {
    const AppPtr app = state.apps[i];
    if (!app->iconLoading && !app->iconReady) PrepareIcon(app);
  }
  window.SetUpdatesLabel(UpdatesLabel(state.updateCount));

  if (!withCheck) return;
  // A first parameter of "-startup" makes the trigger kCheckAutorun; anything else makes it
  // kCheckAtStart.
  CheckForAppUpdates(FirstParam() == "-startup" ? kCheckAutorun : kCheckAtStart);
  bool firstTurn = true;
  const auto checking = [&state] { return state.checking; };
  // Only the first turn is logged, so a long check does not flood the log.
  while (state.checking) {
    if (firstTurn) DebugLog("Application.ProcessMessages Start");
    WaitTurn(checking, 5);
    if (firstTurn) DebugLog("Application.ProcessMessages End");
    firstTurn = false;
  }
  DebugLog("Iesit din inUpdates");
}

}  // namespace kestrova

/*
 * Runs the update check on the user-interface thread: CheckForAppUpdates asks for the plug-in,
 * RetDllNou installs and loads it and sends the installed versions, and ReceiveUpdates applies the
 * reply to the bell, label and popup. One request at a time sits in PendingRequest.
 * Catalogue().checking and timerBusyMark guard the chain; the timer and the button start it and
 * pump messages until checking turns false.
 */
#include <windows.h>

#include <memory>
#include <stdexcept>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/ignore_list.h"
#include "catalogue/main_window_port.h"
#include "catalogue/plugin_host_win.h"
#include "catalogue/update_reply.h"
#include "catalogue/update_schedule.h"
#include "foundation/date_time.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/machine_overrides.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "localisation/localizer.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"

namespace kestrova {

namespace {

// Five minutes of uptime, counting any earlier start the override adds, during which an unasked
// popup waits for the delayed timer.
constexpr int64_t kPopupQuietMs = 300'000;

// The request of the check in flight ("/dll.php", then "/update_check.php").
std::unique_ptr<TConectPHP>& PendingRequest() {
  static std::unique_ptr<TConectPHP> pending;
  return pending;
}

void ReleasePending() {
  if (PendingRequest()) ReleaseLater(std::move(PendingRequest()));
}

// Ends a check that could not send its list. The timer's mark is cleared too, so that the schedule
// goes on with its next check instead of stopping for the rest of the run.
void EndCheckEarly() {
  Catalogue().timerBusyMark = 0;
  Catalogue().checking = false;
}

void SendRequest(std::unique_ptr<TConectPHP> request, std::function<void(const std::string&)> handler) {
  // The pointer is kept because ownership moves into the slot before Start is called.
  TConectPHP* started = request.get();
  // The slot is emptied before the handler, so a handler that sends the next request does not
  // replace, and free, the request whose callback is running.
  request->SetOnDone([handler = std::move(handler)](const std::string& reply, int, bool) {
    ReleasePending();
    handler(reply);
  });
  PendingRequest() = std::move(request);
  started->Start();
}

}  // namespace

void CheckForAppUpdates(int code) {
  CatalogueState& state = Catalogue();
  state.checking = true;
  DebugLog("CheckForAppUpdates - cum=" + std::to_string(code));
  // An earlier check still waiting is aborted and handed to the deferred release before a new
  // request takes the slot.
  if (PendingRequest()) {
    PendingRequest()->Abort();
    ReleasePending();
  }
  DebugLog("phpNewDll adaugat");
  // Cleared up front so that apps the new reply does not name show no update.
  for (const AppPtr& app : state.apps) app->updateAvailable = false;
  DebugLog("updateAvailable:=false");
  auto request = std::make_unique<TConectPHP>();
  Prepare(*request, DllRequest());
  DebugLog("Connect");
  SendRequest(std::move(request), [code](const std::string& reply) { RetDllNou(code, reply); });
  DebugLog("Connect return");
}

void RetDllNou(int code, const std::string& reply) {
  DebugLog("RetDllNou");
  // Its answer is not used: LoadVerDll loads whatever lastdll names, old build or new.
  Plugin().InstallNewDllIfNeeded(reply);
  DebugLog("InstallNewDllIfNeeded");
  Plugin().LoadVerDll();
  DebugLog("LoadVerDll");
  std::optional<RunFile> file;
  try {
    file = BuildAllAppsFile();
  } catch (const std::exception& e) {
    ReportException(e.what());  // no file for the list: the check ends, the user is not told
    EndCheckEarly();
    return;
  }
  if (!file) {
    // A check of the schedule or of the log-on start runs unasked while the program sits in the tray: a
    // modal message there would come back every period, or every log-on, while the plug-in cannot answer.
    if (code == kCheckScheduled || code == kCheckAutorun) {
      DebugLog(std::string("Unasked check ended: ") + kNoUpdatesText);
    } else {
      CatalogueWindow().HideSplash();
      CatalogueWindow().Message(Tr(kNoUpdatesText), 2, 4);
    }
    EndCheckEarly();
    return;
  }
  auto request = std::make_unique<TConectPHP>();
  const bool prepared = Prepare(*request, UpdateCheckRequest(CurrentIdentity(), file->path()));
  file->Discard();  // its contents are in the request body already
  if (!prepared) {
    ReportException("The list of installed versions could not be read back");
    EndCheckEarly();
    return;
  }
  SendRequest(std::move(request), [code](const std::string& updates) { ReceiveUpdates(code, updates); });
}

std::optional<RunFile> BuildAllAppsFile() {
  if (!Plugin().HasAppVer()) {
    DebugLog("Nu are GetAppVer");
    return std::nullopt;
  }
  // Each app the plug-in reports versions for gets an entry; a SubmittedState error is only
  // logged.
  const std::string document = BuildAllAppsDocument(
      Catalogue().apps, [](const std::string& id) { return Plugin().QueryAppVersions(id); },
      [](const std::string& id, const std::string& version) {
        std::string error;
        const std::string state = SubmittedState(Registry(), id, version, &error);
        if (!error.empty()) DebugLog(error);
        return state;
      });
  return std::make_optional<RunFile>(".tmp", document);
}

void ReceiveUpdates(int code, const std::string& reply) {
  CatalogueState& state = Catalogue();
  MainWindowPort& window = CatalogueWindow();
  DebugLog("ReceiveUpdates");
  IsUpdateRequired(reply, MainWindowSelfUpdateUi());
  state.updateCount = 0;
  UpdateReplyHooks hooks;
  hooks.isIgnored = [](const std::string& id, const std::string& version) {
    return IsIgnored(Registry(), id, version);
  };
  hooks.markSubmitted = [](const std::string& id, const std::string& version) {
    MarkSubmitted(Registry(), id, version);
  };
  state.updateCount = ApplyUpdateReply(reply, state.apps, hooks);
  SortApps(state.apps);
  DebugLog("Am procesat updateurile");
  // Only the user's check disabled the main window under the splash, so only it restores them
  // here.
  if (code == kCheckByUser) {
    window.HideSplash();
    window.EnableMain(true);
  }
  state.timerBusyMark = 0;
  if (state.updateCount == 0) {
    window.ShowBell(false);
  } else {
    window.SetUpdatesLabel(UpdatesLabel(state.updateCount));
    window.ShowBell(true);
    // A scheduled check shows the popup at once, under ShowUpdatesPopup's rules; a log-on check
    // leaves it to the delayed timer.
    if (code == kCheckScheduled) ShowUpdatesPopup(false);
    if (code == kCheckAutorun) window.StartCheckDelayedTimer();
  }
  state.checking = false;
}

void ShowUpdatesPopup(bool fromDelayTimer) {
  CatalogueState& state = Catalogue();
  MainWindowPort& window = CatalogueWindow();
  // While an install or a catalogue load runs, the popup waits for another tick of the delayed
  // timer.
  if (window.InstallBusy() || state.catalogueLoading) {
    window.StartCheckDelayedTimer();
    return;
  }
  window.ClosePopups();
  if (IsDebugMode()) {
    state.popupShown = true;
    if (state.updateCount != 0) window.ShowUpdatesPopupWindow(Tr(kPopupText));
    return;
  }
  // In the quiet time only the delayed timer shows it: at 120000 ms of uptime a scheduled check
  // re-arms the timer, whose tick passes true and skips this test.
  if (!fromDelayTimer && ProcessUptimeMs() < kPopupQuietMs) {
    window.StartCheckDelayedTimer();
    return;
  }
  if (state.updateCount != 0 && !window.MainIsForeground() && window.MainEnabled()) {
    state.popupShown = true;
    window.ShowUpdatesPopupWindow(Tr(kPopupText));
  }
}

int64_t ProcessUptimeMs() {
  FILETIME created{}, exited{}, kernel{}, user{}, now{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimeAsFileTime(&now);
  auto ticks = [](const FILETIME& t) {
    return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  // FILETIME counts 100-ns ticks, so dividing by 10000 gives milliseconds: 30,000,000 ticks are
  // 3000 ms.
  return (ticks(now) - ticks(created)) / 10'000 + StartedEarlierMs();
}

int64_t StartedEarlierMs() {
  // Part of the start time: read once, as the process starts counting.
  static const int64_t earlier = UptimeOffsetOverride(Registry());
  return earlier;
}

void TimerUpdateTimer() {
  CatalogueState& state = Catalogue();
  MainWindowPort& window = CatalogueWindow();
  // A check running or marked busy, or a visible main window, skips the tick without moving the
  // schedule.
  if (state.timerBusyMark == 1 || window.MainVisible() || state.checking) return;
  const double now = NowDateTime();
  if (!IsCheckDue(LoadUserSettings(Registry()).updT, now, ReadUpdateTime(Registry()))) return;
  if (window.PopupOpen()) return;
  window.ClearSearchText();
  // Written before the check, so a check that ends early is not started again at the next tick.
  WriteUpdateTime(Registry(), now);
  state.timerBusyMark = 1;
  LoadAppsIntern(false);
  CheckForAppUpdates(kCheckScheduled);
  // Messages are pumped until ReceiveUpdates or EndCheckEarly clears checking; then news and lists
  // are drawn from the new state.
  WaitProcessingMessages([&] { return state.checking; }, 10);
  window.RefreshNews();
  window.LoadGroupsAndApps();
}

void TimerCheckDelayedTick() { ShowUpdatesPopup(true); }

void BCheckUpdatesClick() {
  CatalogueState& state = Catalogue();
  MainWindowPort& window = CatalogueWindow();
  window.ClearSearchText();
  // Stays disabled for the whole wait; the lines after the wait also cover the early endings,
  // which do not enable it again.
  window.EnableMain(false);
  window.ShowSplash(Tr(kCheckingText));
  DebugLog("LoadAppsIntern 1");
  LoadAppsIntern(false);
  DebugLog("LoadNews 1");
  window.RefreshNews();
  CheckForAppUpdates(kCheckByUser);
  DebugLog("CheckForAppUpdates 1");
  WaitProcessingMessages([&] { return state.checking; }, 10);
  window.EnableMain(true);
  window.HideSplash();
  window.LoadGroupsAndApps();
  DebugLog("LoadGroupsAndApps 1");
}

}  // namespace kestrova

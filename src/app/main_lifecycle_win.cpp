/*
 * Runs the tray program's main window from creation to exit. FormCreate fills the window's hooks
 * with this object's handlers, installs the message filter and builds the tray menu, and the start
 * timer then runs StartupLoad once. Every tray entry point goes through RefuseWhileBusy, which
 * reads BusyFlags from the shell hooks and the catalogue state, shows the refusal and may remember
 * the action for ReplayTick to run later. exiting_ decides whether a close hides the window to the
 * tray or tears the program down.
 */
#include "app/main_lifecycle_win.h"

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "localisation/localizer.h"
#include "net/conect_php_win.h"
#include "selfupdate/self_update_win.h"
#include "selfupdate/update_timer.h"
#include "ui/message_dialog_win.h"
#include "ui/wheel_scroll_box_win.h"
#include "views/hint_win.h"

namespace kestrova {

namespace {

// An empty hook counts as false, so an area that supplied no test never makes the program busy.
bool Ask(const std::function<bool()>& flag) { return flag && flag(); }

}  // namespace

void StartChecker() {
  const std::string folder = ExecutableFolder() + "\\";
  // Kept in a non-const string because CreateProcessA takes a writable command line, and data() is
  // passed to it.
  std::string commandLine = "\"" + folder + "checker.exe\" 600 -TARN";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  const std::string program = folder + "checker.exe";
  // The program is named by its full path in the executable's folder, not looked up on the search
  // path; it is not waited for, and both returned handles are closed at once so none is held.
  if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

TMainLifecycle::TMainLifecycle(ShellHooks shell)
    : shell_(std::move(shell)), main_(std::make_unique<TfLarkspurMain>()) {
  timerStart_.SetEnabled(false);
  // The sequence starts once the message loop has handled what making the windows queued (a timer's
  // tick comes only when nothing else waits); longer than the shortest interval would only be idle.
  timerStart_.SetInterval(USER_TIMER_MINIMUM);
  timerStart_.SetOnTimer([this] {
    timerStart_.SetEnabled(false);
    // A start with "-startup" loads silently into the tray, while any other start shows the splash
    // and then the window.
    StartupLoad(FirstParam() != "-startup");
  });
  timerUpdate_.SetInterval(10'000);
  timerUpdate_.SetOnTimer([] { TimerUpdateTimer(); });
  timerUpdateUpdater_.SetInterval(SelfUpdateFirstIntervalMs(StartedEarlierMs()));
  // Each tick replaces this first interval with the one the tick answers.
  timerUpdateUpdater_.SetOnTimer([this] { TimerUpdateUpdaterTimer(); });
  timerCheckDelayed_.SetEnabled(false);
  timerCheckDelayed_.SetInterval(300'000);
  timerCheckDelayed_.SetOnTimer([this] {
    timerCheckDelayed_.SetEnabled(false);
    TimerCheckDelayedTick();
  });
  timerFreePhp_.SetInterval(10'000);
  timerFreePhp_.SetOnTimer([] { ReleaseTick(); });
  // Runs only while a refused action waits, so an idle program is not woken every second.
  timerShowDelayed_.SetEnabled(false);
  timerShowDelayed_.SetOnTimer([this] { ReplayTick(); });
}

// The filter captures this object, so it is cleared before the object goes away.
TMainLifecycle::~TMainLifecycle() { SetMessageFilter(nullptr); }

bool TMainLifecycle::FormCreate(MainWindowHooks hooks) {
  hooks.formClose = [this] { FormClose(); };
  hooks.wakeUp = [this] { WakeUp(); };
  // A session end only marks exiting, so a close that arrives afterwards takes FormClose's
  // teardown path.
  hooks.queryEndSession = [this] { exiting_ = true; };
  hooks.retryLoad = [this] { StartupLoad(true); };
  hooks.terminate = [this] {
    exiting_ = true;
    // Posted, not sent: the close runs later from the message loop, with exiting_ already set so
    // FormClose tears down.
    PostMessageA(main_->hwnd(), WM_CLOSE, 0, 0);
  };
  hooks.showSettings = [this] { MiSettingsClick(); };
  hooks.startCheckDelayed = [this] { timerCheckDelayed_.SetEnabled(true); };
  hooks.showFromTray = [this] { ShowFromTray(); };
  hooks.exiting = [this] { return exiting_; };
  // A busy test the caller filled in is kept; only an empty one falls back to the shell's two
  // install flags.
  if (!hooks.installBusy) {
    hooks.installBusy = [this] { return Ask(shell_.inAutoInstall) || Ask(shell_.installerRunning); };
  }
  // On failure neither the message filter nor the tray is set up.
  if (!main_->Create(std::move(hooks))) return false;
  SetMessageFilter([this](MSG& msg) { return MessageFilter(msg); });

  tray_.SetHint(kTrayHint);
  tray_.onDoubleClick = [this] { ShowFromTray(); };
  tray_.SetMenu({{Tr("Install programs"), [this] { MiInstallClick(); }},
                 {Tr("Settings"), [this] { MiSettingsClick(); }},
                 {"", nullptr},
                 {Tr("Exit"), [this] { MiExitClick(); }}});
  if (shell_.startChecker) shell_.startChecker();
  return true;
}

bool TMainLifecycle::MessageFilter(MSG& msg) {
  // The hint shown last closes on a wheel turn and sees its keys before its controls do.
  if (HintMessageFilter(msg)) return true;
  // A hidden window paints nothing.
  if (msg.message == WM_PAINT && msg.hwnd && !IsWindowVisible(msg.hwnd)) {
    ValidateRect(msg.hwnd, nullptr);
    return true;
  }
  // Each step returns true to claim the message, and later steps never see a claimed message.
  if (RouteMouseWheel(msg)) return true;
  return main_->HandleDialogKey(msg);
}

void TMainLifecycle::StartupLoad(bool userStart) {
  TfLarkspurMain& window = *main_;
  if (userStart) {
    window.EnableMain(false);
    window.ShowSplash(Tr("Please wait, retrieving the applications list..."));
  }
  // The catalogue is loaded before the window builds its lists from it, and the news before the
  // group list is repainted with their count.
  LoadAppsIntern(true);
  window.LoadGroupsAndApps();
  if (shell_.loadNewsAtStart) shell_.loadNewsAtStart();
  window.GroupsList().Invalidate();  // the news group's unread count
  if (userStart) {
    window.EnableMain(true);
    window.HideSplash();
    ShowMainWindow();
  }
  // The small icon's size follows the DPI (16 at 100 %, 24 at 150 %, 32 at 200 %): its own image of that
  // size, not the large icon reduced by the shell.
  tray_.SetIcon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                              LR_SHARED)));
  tray_.SetVisible(true);
}

BusyFlags TMainLifecycle::Flags() const {
  BusyFlags flags;
  flags.inAutoInstall = Ask(shell_.inAutoInstall);
  flags.installerRunning = Ask(shell_.installerRunning);
  // Catalogue work comes from the shared catalogue state and the rest from the shell hooks.
  flags.catalogueLoading = Catalogue().catalogueLoading;
  flags.checking = Catalogue().checking;
  flags.newsLoading = Ask(shell_.newsLoading);
  return flags;
}

bool TMainLifecycle::IsBusy() const { return kestrova::IsBusy(Flags()); }

bool TMainLifecycle::RefuseWhileBusy(TrayAction action) {
  // Example: a tray click while the catalogue loads gives ListUpdating, so the message is shown,
  // the action is remembered and the replay timer starts; an automatic install instead asks to be
  // notified when it ends, and a running installer is only reported.
  const Refusal refusal = RefusalFor(Flags());
  if (refusal == Refusal::None) return false;
  // Set for the length of the MessageDialog call, so tray clicks handled during it return at once
  // and the replay waits.
  messageShown_ = true;
  MessageDialog(RefusalText(refusal), RefusalKind(refusal), 4);
  if (refusal == Refusal::AutoInstall && shell_.setNotifyWhenDone) shell_.setNotifyWhenDone();
  messageShown_ = false;
  if (refusal == Refusal::ListUpdating) {
    replay_.Remember(action);
    timerShowDelayed_.SetEnabled(true);
  }
  return true;
}

void TMainLifecycle::ShowMainWindow() { main_->ShowMain(); }

void TMainLifecycle::ShowFromTray() {
  if (messageShown_ || RefuseWhileBusy(TrayAction::ShowWindow)) return;
  ShowMainWindow();
}

void TMainLifecycle::MiInstallClick() {
  if (messageShown_ || RefuseWhileBusy(TrayAction::InstallPrograms)) return;
  // The second busy test inside ShowFromTray sees the same flags and passes, so the menu entry
  // ends in the main window.
  ShowFromTray();
}

void TMainLifecycle::MiSettingsClick() {
  if (messageShown_ || RefuseWhileBusy(TrayAction::Settings)) return;
  if (shell_.showSettingsModal) shell_.showSettingsModal();
  messageShown_ = false;
}

void TMainLifecycle::MiExitClick() {
  // Only an automatic install holds the exit back; catalogue work or a running installer does not.
  if (Ask(shell_.inAutoInstall)) {
    messageShown_ = true;
    MessageDialog(RefusalText(Refusal::AutoInstall), RefusalKind(Refusal::AutoInstall), 4);
    if (shell_.setNotifyWhenDone) shell_.setNotifyWhenDone();
    messageShown_ = false;
    return;
  }
  exiting_ = true;
  // Sent, so FormClose has run before this returns; exiting_ is set first to choose the teardown
  // path.
  SendMessageA(main_->hwnd(), WM_CLOSE, 0, 0);
}

void TMainLifecycle::RunTrayAction(TrayAction action) {
  // A replayed action goes back through its usual handler, so the busy test runs again and may
  // refuse and remember it once more.
  switch (action) {
    case TrayAction::ShowWindow:
      ShowFromTray();
      break;
    case TrayAction::InstallPrograms:
      MiInstallClick();
      break;
    case TrayAction::Settings:
      MiSettingsClick();
      break;
  }
}

void TMainLifecycle::ReplayTick() {
  if (const auto due = replay_.TakeDue(Flags(), messageShown_)) {
    // Disabled before the action runs: a renewed refusal inside it enables the timer again, and a
    // disable afterwards would undo that.
    timerShowDelayed_.SetEnabled(false);
    RunTrayAction(*due);
  }
}

void TMainLifecycle::TimerUpdateUpdaterTimer() {
  const SelfUpdateTick tick =
      TimerUpdateUpdaterTick(main_->MainEnabled(), Ask(shell_.installerRunning), Catalogue().popupShown);
  if (tick.startCheck) StartSelfUpdateCheck(MainWindowSelfUpdateUi());
  timerUpdateUpdater_.SetInterval(tick.nextIntervalMs);
}

void TMainLifecycle::WakeUp() {
  // A wake-up while busy is dropped, with no message and nothing remembered.
  if (!IsBusy()) ShowMainWindow();
}

void TMainLifecycle::FormClose() {
  // An ordinary close clears the search and hides the window, leaving the program in the tray.
  if (!exiting_) {
    main_->ClearSearchText();
    main_->HideMain();
    return;
  }
  if (Catalogue().currentGroupId == kGroupLatestNews && shell_.markShownNewsRead) shell_.markShownNewsRead();
  Plugin().EndBlock();
  // The tray icon is removed before the window is destroyed.
  tray_.SetVisible(false);
  DestroyWindow(main_->hwnd());
}

}  // namespace kestrova

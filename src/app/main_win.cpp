// Entry routine of the updater.
#include <windows.h>

#include "app/first_run.h"
#include "app/main_lifecycle_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/file_names.h"
#include "catalogue/ignore_list.h"
#include "catalogue/news_flows_win.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/data_folder_win.h"
#include "foundation/date_time.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "install/install_flows_win.h"
#include "install/install_state.h"
#include "localisation/localisation_win.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"
#include "selfupdate/autorun_task_win.h"
#include "selfupdate/install_modes.h"
#include "selfupdate/uninstall_report_win.h"
#include "trust/trust_store_warm_up_win.h"
#include "ui/first_run_win.h"
#include "ui/language_switch_win.h"
#include "views/hint_win.h"
#include "views/popup_win.h"
#include "views/settings_win.h"
#include "views/suggest_apps_win.h"

namespace {

constexpr UINT kWakeUpMessage = WM_USER + 256;

// The program runs elevated: the libraries it loads by name come from the system folder or its own
// folder, never from the current folder or the PATH, where a user may have put a library of that name.
// Systems without the call (Vista without its update) keep their usual search.
void RestrictLibrarySearch() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  constexpr DWORD kSystem32 = 0x00000800, kApplicationDir = 0x00000200;  // LOAD_LIBRARY_SEARCH_*
  const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefault) setDefault(kSystem32 | kApplicationDir);
}

// A running copy is a top-level window of the main class without a sizing frame (the real main window
// is borderless). Answers true when one was found and woken up.
bool WakeRunningCopy() {
  const HWND other = FindWindowA(kestrova::kMainWindowClass, nullptr);
  if (!other || (GetWindowLongA(other, GWL_STYLE) & WS_THICKFRAME)) return false;
  PostMessageA(other, kWakeUpMessage, 0, 0);
  return true;
}

// The plug-in file that "lastdll" names, or empty.
std::string StoredPluginPath() {
  using namespace kestrova;
  auto key = Registry().Open(RegHive::CurrentUser, kDataKey, RegAccess::Read, false);
  const std::string digest = key ? ReadString(*key, "lastdll").value_or("") : std::string();
  return IsDigestName(digest) ? PluginPath(digest) : std::string();
}

// The suggestion dialog, from the Settings window's link and the "Suggest an app" button.
void OpenSuggestions() {
  std::vector<std::string> names;
  for (const kestrova::AppPtr& app : kestrova::Catalogue().apps) names.push_back(app->name);
  kestrova::ShowSuggestApps(names, LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
}

kestrova::SettingsConnections SettingsLinks() {
  using namespace kestrova;
  SettingsConnections links;
  links.ignoredUpdates = [] { return ListIgnored(Registry()); };
  links.deleteIgnoredUpdate = [](const IgnoredEntry& entry) {
    DeleteIgnoredOnKey(Registry(), VK_DELETE, &entry);
  };
  links.languages = [] {
    std::vector<SettingsConnections::Language> languages;
    for (const LanguageEntry& entry : TheLocalizer().Languages())
      languages.push_back({entry.name, entry.localeId});
    return languages;
  };
  links.currentLocaleId = [] { return TheLocalizer().CurrentLocale(); };
  links.switchLanguageAndRestart = [](int localeId) {
    for (const LanguageEntry& entry : TheLocalizer().Languages()) {
      if (entry.localeId != localeId) continue;
      if (SwitchLanguageAndRestart(&entry)) CatalogueWindow().Terminate();
      return;
    }
  };
  links.suggestApps = [] { OpenSuggestions(); };
  return links;
}

// A popup's click opens the main window as the tray icon does.
void ShowMainFromPopup() { kestrova::CatalogueWindow().ShowFromTray(); }

kestrova::MainWindowHooks WindowHooks() {
  using namespace kestrova;
  MainWindowHooks hooks;
  hooks.openPage = [](const char* which) {
    const std::string page = which == std::string("facebook") ? KESTROVA_FACEBOOK_URL
                             : which == std::string("google") ? KESTROVA_GOOGLEPLUS_URL
                                                              : BaseAddress() + "/index.php?q=1";
    OpenWithShell(page);
  };
  hooks.installApp = [](const std::string& appId) { RequestInstall(appId); };
  hooks.installSelected = [] { BInstallClick(); };
  hooks.installAllUpdates = [] { InstallAllUpdates(); };
  hooks.installBusy = [] { return InstallInProgress(); };
  hooks.showAppInfo = [](const AppPtr& app, POINT at) {
    ShowAppHint(*app, News().entries, at.x, at.y, [](const TOneNews& entry) { OpenNewsReview(entry); });
  };
  hooks.suggestApp = [] { OpenSuggestions(); };
  hooks.refreshNews = [] {
    LoadNews(false, true);
    if (TfLarkspurMain* window = MainForm()) window->GroupsList().Invalidate();  // the unread counter
  };
  hooks.unseenNewsCount = [] { return UnseenNewsCount(News().entries); };
  // The news are loaded again before their rows are built: the load frees the entries rows refer to.
  hooks.showNewsRows = [] {
    LoadNews(true, false);
    TfLarkspurMain* window = MainForm();
    const int count = window ? window->ShowNewsRows(News().entries) : 0;
    NewsViewShown();
    return count;
  };
  hooks.leaveNews = [] { NewsViewLeft(); };
  hooks.openNewsReview = [](const NewsPtr& entry) { OpenNewsReview(*entry); };
  hooks.popupOpen = [] { return !OpenPopups().empty(); };
  hooks.closePopups = [] { CloseAllPopups(); };
  hooks.showUpdatesPopup = [](const std::string& text) {
    ShowNotificationPopup(text, true, ShowMainFromPopup);
  };
  hooks.showUpdateFinishedPopup = [](const std::string& text) {
    ShowNotificationPopup(text, false, ShowMainFromPopup);
  };
  return hooks;
}

kestrova::ShellHooks Shell(kestrova::TfSettings& settings) {
  using namespace kestrova;
  ShellHooks shell;
  // The window is made when it is first opened: no part of the start needs it, and making it (its
  // controls, pictures and the stored options) would hold the start up.
  shell.showSettingsModal = [&settings] {
    if (!settings.hwnd() && !settings.Create()) return;
    settings.ShowModal();
  };
  shell.inAutoInstall = [] { return Installs().inAutoInstall; };
  shell.installerRunning = [] { return Installs().installerRunning; };
  shell.setNotifyWhenDone = [] { Installs().notifyWhenDone = true; };
  shell.newsLoading = [] { return News().loading; };
  shell.loadNewsAtStart = [] { LoadNews(false, true); };
  shell.markShownNewsRead = [] { NewsViewLeft(); };
  return shell;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace kestrova;
  RestrictLibrarySearch();
  IsDebugMode();  // the marker file is looked at once, at start
  DataFolder();   // made, checked or mended before any window; kept for the process

  const std::string first = UpperAscii(FirstParam());
  // The maintenance modes end the process outright: an analytics worker still retrying is stopped with
  // it, instead of meeting the program's state while it is being torn down.
  if (first == "-UNINSTALL" || first == "-INSTALL") {
    {
      TaskScheduler scheduler;
      SchedulerAutorunTask autorun(scheduler);
      if (first == "-INSTALL") {
        RunInstallMode(Registry(), autorun, NowDateTime());
      } else {
        autorun.RemoveAutorunTask();
      }
    }
    if (first == "-UNINSTALL") SendUninstallReport();
    ExitProcess(0);
  }
  PrepareLocalisation();
  if (!HasSwitch("-forcestart") && WakeRunningCopy()) return 0;
  // The plug-in's publisher check comes early in the start sequence; it runs meanwhile.
  TrustStoreWarmUp trustStore(StoredPluginPath(), StartsWithNoCase(BaseAddress(), "https:"));

  // The Settings window and its autorun task live as long as the program; the window is made when it is
  // first opened, the scheduler when the window's close first needs it.
  TaskScheduler scheduler;
  SchedulerAutorunTask autorun(scheduler);
  TfSettings settings(autorun, SettingsLinks());
  ShellHooks shell = Shell(settings);
  // "checker.exe" starts once the windows are made, as ever, but not while the plug-in is checked:
  // another program's start beside that check slows it down, and the start sequence waits for it.
  shell.startChecker = [&trustStore] { trustStore.AfterWards(StartChecker); };
  TMainLifecycle lifecycle{std::move(shell)};
  if (!lifecycle.FormCreate(WindowHooks())) return 0;
  if (TestFirstRun(Registry())) {
    DebugLog("First run");
    ShowFirstRunDialogs();
  }
  lifecycle.EnableStartTimer();
  while (PumpOneMessage()) {
  }
  ReleaseTick();  // the requests that finished since the last tick
  return 0;
}

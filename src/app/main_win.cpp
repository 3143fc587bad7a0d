// Entry routine of the updater.
#include <windows.h>

#include "app/first_run.h"
#include "app/main_lifecycle_win.h"
#include "catalogue/catalogue_state.h"
#include "foundation/date_time.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"
#include "selfupdate/uninstall_report_win.h"

namespace {

constexpr UINT kWakeUpMessage = WM_USER + 256;
// The first scheduled check after an install waits three hours.
constexpr double kInstallCheckDelayDays = 0.125;

// A running copy is a top-level window of the main class without a sizing frame (the real main window
// is borderless). Answers true when one was found and woken up.
bool WakeRunningCopy() {
  const HWND other = FindWindowA(kestrova::kMainWindowClass, nullptr);
  if (!other || (GetWindowLongA(other, GWL_STYLE) & WS_THICKFRAME)) return false;
  PostMessageA(other, kWakeUpMessage, 0, 0);
  return true;
}

// The language folder is made ready for the language files, whatever they hold.
void PrepareLanguageFolder() {
  const std::string folder = kestrova::LanguageFolder();
  if (!folder.empty()) kestrova::ForceDirectories(folder);
}

kestrova::MainWindowHooks WindowHooks() {
  using namespace kestrova;
  MainWindowHooks hooks;
  hooks.openPage = [](const char* which) {
    const std::string page = which == std::string("facebook") ? KESTROVA_FACEBOOK_URL
                             : which == std::string("google") ? KESTROVA_GOOGLEPLUS_URL
                                                              : BaseAddress() + "/index.php?q=1";
    OpenWithShell(page);
  };
  return hooks;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace kestrova;
  IsDebugMode();  // the marker file is looked at once, at start
  EnsureDataFolder();

  const std::string first = UpperAscii(FirstParam());
  // The maintenance modes end the process outright: an analytics worker still retrying is stopped with
  // it, instead of meeting the program's state while it is being torn down.
  if (first == "-UNINSTALL") {
    SendUninstallReport();
    ExitProcess(0);
  }
  if (first == "-INSTALL") {
    WriteUpdateTime(Registry(), NowDateTime() + kInstallCheckDelayDays);
    ExitProcess(0);
  }
  PrepareLanguageFolder();
  if (!HasSwitch("-forcestart") && WakeRunningCopy()) return 0;

  TMainLifecycle lifecycle{ShellHooks{}};
  if (!lifecycle.FormCreate(WindowHooks())) return 0;
  if (TestFirstRun(Registry())) DebugLog("First run");
  lifecycle.EnableStartTimer();
  while (PumpOneMessage()) {
  }
  ReleaseTick();  // the requests that finished since the last tick
  return 0;
}

// Entry routine of the updater.
#include <windows.h>

#include "foundation/date_time.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/text.h"
#include "selfupdate/autorun_task_win.h"
#include "selfupdate/install_modes.h"
#include "selfupdate/uninstall_report_win.h"

namespace {

constexpr char kMainWindowClass[] = "TfLarkspurMain";
constexpr UINT kWakeUpMessage = WM_USER + 256;

// A running copy is a top-level window of the main class without a sizing frame (the real main window
// is borderless). Answers true when one was found and woken up.
bool WakeRunningCopy() {
  const HWND other = FindWindowA(kMainWindowClass, nullptr);
  if (!other || (GetWindowLongA(other, GWL_STYLE) & WS_THICKFRAME)) return false;
  PostMessageA(other, kWakeUpMessage, 0, 0);
  return true;
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace kestrova;
  IsDebugMode();  // the marker file is looked at once, at start
  EnsureDataFolder();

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
  if (!HasSwitch("-forcestart") && WakeRunningCopy()) return 0;

  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kMainWindowClass;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  const HWND main = CreateWindowExA(0, kMainWindowClass, "Kestrova Updater", WS_POPUP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 820, 600, nullptr, nullptr, instance, nullptr);
  if (!main) return 0;
  while (PumpOneMessage()) {
  }
  return 0;
}

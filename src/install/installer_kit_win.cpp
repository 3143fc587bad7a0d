#include "catalogue/main_window_port.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "install/install_flows_win.h"
#include "install/install_state.h"
#include "install/kit_reply.h"
#include "localisation/localizer.h"

namespace kestrova {

namespace {

// The search for the kit's window among the top-level windows.
struct TFindInstallerWindow {
  DWORD processId;
  BYTE found;
};

BOOL CALLBACK FindInstallerWindowProc(HWND window, LPARAM param) noexcept {
  auto& search = *reinterpret_cast<TFindInstallerWindow*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.processId) return TRUE;
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != kKitWindowClass || !IsWindowVisible(window)) return TRUE;
  search.found = 1;
  return FALSE;
}

bool Running(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

}  // namespace

void RunInstallerKit(const std::string& kitPath, const std::string& inputPath, UniqueFile heldKit) {
  MainWindowPort& window = CatalogueWindow();
  InstallState& state = Installs();
  const bool substitute = IsDebugMode() && FileExists(kDebugKitPath);
  std::string commandLine = KitCommandLine(substitute ? kDebugKitPath : kitPath, inputPath);
  Plugin().PauseBlock();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const bool ok = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                 nullptr, nullptr, &startup, &started);
  heldKit.reset();  // the kit's process has its image now; the file need not be held any longer
  if (!ok) {
    window.Message(Tr(kLaunchErrorText), 1, 4);
    Plugin().ResumeBlock();
    return;
  }
  const UniqueKernelHandle process(started.hProcess), thread(started.hThread);
  state.installerRunning = true;
  TFindInstallerWindow search{started.dwProcessId, 0};
  while (!search.found && Running(process.get())) {
    EnumWindows(FindInstallerWindowProc, reinterpret_cast<LPARAM>(&search));
    Sleep(20);
    ProcessMessages();
  }
  window.HideSplash();
  window.CloseMain();
  WaitProcessingMessages([&] { return !window.Exiting() && Running(process.get()); }, 10);
  Plugin().ResumeBlock();
  state.installerRunning = false;
}

void ForceForeground(HWND window) {
  if (!window) return;
  const UniqueWindow helper(CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 1,
                                            1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
  if (helper) ShowWindow(helper.get(), SW_SHOW);
  POINT saved{};
  const bool haveCursor = GetCursorPos(&saved);
  SetCursorPos(0, 0);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof(INPUT));
  if (haveCursor) SetCursorPos(saved.x, saved.y);
  SetForegroundWindow(window);
}

}  // namespace kestrova

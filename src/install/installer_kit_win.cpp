#include "catalogue/main_window_port.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/held_file_win.h"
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

// How long ForceForeground waits for its own click to arrive before it gives the pointer back anyway.
constexpr ULONGLONG kClickWaitMs = 1000;
constexpr char kClickTargetClass[] = "TKestrovaClickTarget";

// The 1 by 1 window that takes the program's own click notes in its user data that the button came up.
LRESULT CALLBACK ClickTargetProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_LBUTTONUP) SetWindowLongPtrA(window, GWLP_USERDATA, 1);
  return DefWindowProcA(window, msg, wParam, lParam);
}

UniqueWindow CreateClickTarget() {
  static const ATOM registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ClickTargetProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClickTargetClass;
    return RegisterClassA(&windowClass);
  }();
  if (!registered) return {};
  return UniqueWindow(CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClickTargetClass, "", WS_POPUP, 0, 0,
                                      1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
}

// Handles the click target's messages, and only those, until its button came up or the time is over.
void AwaitClick(HWND target) {
  const ULONGLONG deadline = GetTickCount64() + kClickWaitMs;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, target, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    const ULONGLONG now = GetTickCount64();
    if (GetWindowLongPtrA(target, GWLP_USERDATA) != 0 || now >= deadline) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

}  // namespace

void RunInstallerKit(const std::string& kitPath, RunFile input, UniqueFile heldKit) {
  MainWindowPort& window = CatalogueWindow();
  InstallState& state = Installs();
  const bool substitute = IsDebugMode() && FileExists(kDebugKitPath);
  const std::string program = substitute ? kDebugKitPath : kitPath;
  std::string commandLine = KitCommandLine(program, input.path());
  Plugin().PauseBlock();
  // The system looks the name up again when it starts the kit: it must still lead to the file checked.
  const bool inPlace = substitute || HeldAt(heldKit.get(), kitPath);
  if (!inPlace) DebugLog("Installer kit refused: " + kitPath + " does not lead to the file checked");
  // Started in its own folder, so that libraries it loads by name never come from the updater's folder.
  const std::string folder = program.substr(0, program.find_last_of('\\') + 1);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const bool ok =
      inPlace && CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                nullptr, folder.c_str(), &startup, &started);
  // The kit's process has its image and may open its input now; neither need be held any longer.
  heldKit.reset();
  input.Release();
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
  const UniqueWindow helper = CreateClickTarget();
  if (helper) ShowWindow(helper.get(), SW_SHOW);
  POINT saved{};
  const bool haveCursor = GetCursorPos(&saved);
  // The events carry the helper's place, the screen's top-left corner (0 in absolute coordinates), and
  // move the pointer there themselves: Windows handles injected input later, when the pointer may be
  // anywhere.
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
  const bool sent = SendInput(2, clicks, sizeof(INPUT)) == 2;
  // The pointer goes back only once the click was handled, else the click would follow it.
  if (sent && helper) AwaitClick(helper.get());
  if (haveCursor) SetCursorPos(saved.x, saved.y);
  SetForegroundWindow(window);
}

}  // namespace kestrova

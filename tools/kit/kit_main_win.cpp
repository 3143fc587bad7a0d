// The reference installer kit:  "<kit>" "-x=<input file>" -force  (exactly so, as the updater starts it)
// Shows a window of class "TfKestrovaMain" with the installation list and a progress bar while it
// installs; exits 0 when every application was installed, else shows the failure for a moment and
// exits non-zero. A command line of any other form is refused at once, without a window. Each start and
// end is recorded in "kit.log" of the reference folder (a start with its command line and current
// folder). Test modes from the input's KIT_MODE: "hidden" never shows the window; "crash" dies as soon
// as its window is up (recorded as a "crash" event, no end); "hold" keeps the kit open after its work
// until a file "kit.end" appears in the reference folder (the kit deletes it and ends).

#include <windows.h>
// after windows.h, whose types it uses
#include <commctrl.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/reference_folder_win.h"
#include "foundation/environment_win.h"
#include "kit/install_list.h"
#include "kit/kit_runner_win.h"

namespace {

using kestrova::tools::InstallList;
using kestrova::tools::ItemState;
using kestrova::tools::KitStep;

constexpr char kClassName[] = "TfKestrovaMain";
constexpr UINT kStepMessage = WM_APP + 1;
constexpr UINT kDoneMessage = WM_APP + 2;
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kSuccessLingerMs = 800;
constexpr UINT kFailureLingerMs = 3000;
constexpr UINT kHoldPollMs = 100;
constexpr UINT kCrashExitCode = 0xC0000005;  // STATUS_ACCESS_VIOLATION
constexpr char kSomeFailedText[] = "Some applications could not be installed.";

enum ExitCode { kInstalled = 0, kBadInput = 1, kItemFailed = 2, kNothingToInstall = 3, kRefused = 4 };

// The window's state; the worker hands steps over under the lock and posts kStepMessage.
struct KitWindow {
  HWND window = nullptr;
  HWND status = nullptr;
  HWND list = nullptr;
  HWND progress = nullptr;
  InstallList items;
  std::mutex lock;
  std::vector<KitStep> pending;
  size_t finished = 0;
  int exitCode = kInstalled;
};

const char* StateText(ItemState state) {
  switch (state) {
    case ItemState::Waiting:
      return "waiting";
    case ItemState::Downloading:
      return "downloading";
    case ItemState::Installing:
      return "installing";
    case ItemState::Done:
      return "installed";
    case ItemState::Failed:
      return "FAILED";
  }
  return "";
}

std::string ItemLine(const kestrova::tools::InstallItem& item, ItemState state, const std::string& detail) {
  std::string line = item.name + " " + item.version + " - " + StateText(state);
  if (!detail.empty()) line += ": " + detail;
  return line;
}

void ShowSteps(KitWindow& kit) {
  std::vector<KitStep> steps;
  {
    std::lock_guard<std::mutex> guard(kit.lock);
    steps.swap(kit.pending);
  }
  for (const KitStep& step : steps) {
    std::string line = ItemLine(kit.items.items[step.index], step.state, step.detail);
    SendMessageA(kit.list, LB_DELETESTRING, step.index, 0);
    SendMessageA(kit.list, LB_INSERTSTRING, step.index, reinterpret_cast<LPARAM>(line.c_str()));
    if (step.state == ItemState::Done || step.state == ItemState::Failed) {
      ++kit.finished;
      SendMessageA(kit.progress, PBM_SETPOS, kit.finished, 0);
    }
    if (step.state == ItemState::Downloading || step.state == ItemState::Installing)
      SetWindowTextA(kit.status, ("Installing " + kit.items.items[step.index].name + "...").c_str());
  }
}

// The test's word to end a holding kit: the marker file, taken away as it is seen.
bool TakeEndMarker() {
  return DeleteFileA((kestrova::tools::ReferenceFolder() + "\\kit.end").c_str()) != FALSE;
}

void Finish(KitWindow& kit, int exitCode, const std::string& message) {
  kit.exitCode = exitCode;
  SetWindowTextA(kit.status, message.c_str());
  SetTimer(kit.window, kCloseTimer, exitCode == kInstalled ? kSuccessLingerMs : kFailureLingerMs, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* kit = reinterpret_cast<KitWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  try {
    switch (message) {
      case WM_NCCREATE:
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        break;
      case kStepMessage:
        if (kit) ShowSteps(*kit);
        return 0;
      case kDoneMessage:
        if (kit) {
          ShowSteps(*kit);
          bool ok = wParam != 0;
          Finish(*kit, ok ? kInstalled : kItemFailed,
                 ok ? "All applications were installed." : kSomeFailedText);
        }
        return 0;
      case WM_TIMER:
        if (wParam != kCloseTimer) return 0;
        if (kit && kit->items.hold && !TakeEndMarker())
          SetTimer(window, kCloseTimer, kHoldPollMs, nullptr);
        else
          DestroyWindow(window);
        return 0;
      case WM_CLOSE:
        return 0;  // the kit ends by itself when its work is done
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        break;
    }
  } catch (...) {
    // nothing may unwind through the system's dispatcher
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool CreateKitWindow(HINSTANCE instance, KitWindow& kit) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc)) return false;
  kit.window = CreateWindowExA(0, kClassName, "Kestrova - installing applications",
                               WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT, 480,
                               320, nullptr, nullptr, instance, &kit);
  if (!kit.window) return false;
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  kit.status = CreateWindowExA(0, "STATIC", "Preparing...", WS_CHILD | WS_VISIBLE, 12, 10, 440, 20,
                               kit.window, nullptr, instance, nullptr);
  kit.list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOSEL,
                             12, 36, 440, 200, kit.window, nullptr, instance, nullptr);
  kit.progress = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 12, 246, 440, 20, kit.window,
                                 nullptr, instance, nullptr);
  for (HWND child : {kit.status, kit.list, kit.progress}) SendMessageA(child, WM_SETFONT, WPARAM(font), TRUE);
  SendMessageA(kit.progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(kit.items.items.size()));
  for (const auto& item : kit.items.items) {
    std::string line = ItemLine(item, ItemState::Waiting, {});
    SendMessageA(kit.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  for (const std::string& refused : kit.items.refused) {
    std::string line = "Refused: " + refused;
    SendMessageA(kit.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (!kit.items.hidden) {
    ShowWindow(kit.window, SW_SHOWNORMAL);
    UpdateWindow(kit.window);
  }
  return true;
}

// The system's temporary folder, where the kit keeps the setups it downloads.
std::string TempFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(MAX_PATH, buffer);
  std::string folder = n > 0 && n <= MAX_PATH ? std::string(buffer, n) : std::string();
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string CurrentFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
  return n > 0 && n <= MAX_PATH ? std::string(buffer, n) : std::string();
}

int Run(HINSTANCE instance, const std::string& input) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  KitWindow kit;
  std::string text = kestrova::ReadTextFile(input);
  kit.items = kestrova::tools::ParseInstallList(text);
  if (!CreateKitWindow(instance, kit)) return kBadInput;
  if (kit.items.crash) {
    // Ends as a crash ends a program: no end record, the exit code of an access violation, and
    // no crash dialog that a real fault would raise under a debugger.
    kestrova::tools::AppendRecord("kit", kestrova::tools::RecordLine().Text("event", "crash"));
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
  }

  std::thread worker;
  if (text.empty()) {
    Finish(kit, kBadInput, "The installation list could not be read.");
  } else if (kit.items.items.empty() && !kit.items.refused.empty()) {
    Finish(kit, kItemFailed, kSomeFailedText);  // every item was refused: a failure, not an empty list
  } else if (kit.items.items.empty()) {
    Finish(kit, kNothingToInstall, "There is nothing to install.");
  } else {
    std::string folder = TempFolder() + "\\KestrovaKit";
    worker = std::thread([&kit, folder] {
      bool ok = kestrova::tools::RunInstallList(kit.items, folder, [&kit](const KitStep& step) {
        {
          std::lock_guard<std::mutex> guard(kit.lock);
          kit.pending.push_back(step);
        }
        PostMessageA(kit.window, kStepMessage, 0, 0);
      });
      PostMessageA(kit.window, kDoneMessage, ok ? 1 : 0, 0);
    });
  }

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (worker.joinable()) worker.join();
  return kit.exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using kestrova::tools::AppendRecord;
  using kestrova::tools::RecordLine;
  const std::string commandLine = GetCommandLineA();
  std::optional<std::string> input = kestrova::tools::KitInputFile(commandLine, kestrova::ExecutablePath());
  AppendRecord("kit", RecordLine()
                          .Text("event", "start")
                          .Text("commandline", commandLine)
                          .Text("folder", CurrentFolder())
                          .Flag("accepted", input.has_value()));
  const int exitCode = input ? Run(instance, *input) : kRefused;
  AppendRecord("kit", RecordLine().Text("event", "end").Number("exit", exitCode));
  return exitCode;
}

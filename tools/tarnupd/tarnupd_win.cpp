// The companion update program:  tarnupd.exe APP:<tag> VER:<version> "FILE:<data file>"
// Downloads the updater build the data file announces, checks its digest, waits for the running
// updater to end, replaces kestrova_updater.exe beside this program and starts it. Exit codes: 0 done,
// 1 bad command line or data, 2 download or digest failure, 3 the old program could not be replaced.

#include <windows.h>

#include <string>

#include "common/http_get_win.h"
#include "common/md5_win.h"
#include "foundation/environment_win.h"
#include "foundation/text.h"
#include "foundation/win_handle.h"
#include "tarnupd/update_data.h"

namespace {

constexpr char kUpdaterWindowClass[] = "TfLarkspurMain";
constexpr DWORD kWaitForExitMs = 60000;
constexpr DWORD kReplaceRetryMs = 30000;

enum ExitCode { kUpdated = 0, kBadInput = 1, kBadDownload = 2, kNotReplaced = 3 };

void WaitForUpdaterToEnd() {
  DWORD start = GetTickCount();
  while (FindWindowA(kUpdaterWindowClass, nullptr) != nullptr && GetTickCount() - start < kWaitForExitMs) Sleep(100);
}

// Moves the old program aside and the new one in its place, retrying while the old one is still in use;
// puts the old one back when the new one cannot be moved in.
bool Replace(const std::string& target, const std::string& fresh) {
  std::string aside = target + ".old";
  DWORD start = GetTickCount();
  for (;;) {
    DeleteFileA(aside.c_str());
    bool movedAside = !kestrova::FileExists(target) || MoveFileExA(target.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (movedAside) {
      if (MoveFileExA(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(aside.c_str());
        return true;
      }
      MoveFileExA(aside.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    if (GetTickCount() - start >= kReplaceRetryMs) return false;
    Sleep(250);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  auto request = kestrova::tools::ParseUpdateRequest(kestrova::CommandLineParams());
  if (!request) return kBadInput;
  auto source = kestrova::tools::ParseUpdateData(kestrova::ReadTextFile(request->dataFile));
  if (!source) return kBadInput;

  std::optional<std::string> body = kestrova::tools::HttpGet(source->url);
  if (!body || body->empty()) return kBadDownload;
  std::string target = kestrova::ExecutableFolder() + "\\kestrova_updater.exe";
  std::string fresh = target + ".new";
  try {
    kestrova::WriteTextFile(fresh, *body);
  } catch (const std::exception&) {
    return kNotReplaced;
  }
  {
    // Checked as stored, with writing denied until the check is done.
    kestrova::UniqueFile held(
        CreateFileA(fresh.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::optional<std::string> digest = held ? kestrova::tools::Md5OfFile(held.get()) : std::nullopt;
    if (!digest || !kestrova::EqualsNoCase(*digest, source->md5)) {
      held.reset();
      DeleteFileA(fresh.c_str());
      return kBadDownload;
    }
  }
  WaitForUpdaterToEnd();
  if (!Replace(target, fresh)) {
    DeleteFileA(fresh.c_str());
    return kNotReplaced;
  }
  std::string commandLine = "\"" + target + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(target.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      kestrova::ExecutableFolder().c_str(), &startup, &process))
    return kNotReplaced;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return kUpdated;
}

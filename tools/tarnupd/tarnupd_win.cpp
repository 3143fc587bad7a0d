// The companion update program, accepted only as the updater starts it:
//   "<tarnupd>" APP:<UPD|RPD> VER:<version> "FILE:<data file>"
// Downloads the updater build the data file announces, checks its digest, waits for the running
// updater to close (at most the data's <WAIT> milliseconds, 60,000 by default), replaces
// kestrova_updater.exe beside this program and starts it. Each start (with the tag, the version text and
// the data file's content) and each end is recorded in "tarnupd.log" of the reference folder.
// Exit codes: 0 done, 1 refused command line or data, 2 download or digest failure, 3 the old program
// could not be replaced.

#include <windows.h>

#include <string>

#include "common/http_get_win.h"
#include "common/md5_win.h"
#include "common/reference_folder_win.h"
#include "foundation/environment_win.h"
#include "foundation/text.h"
#include "foundation/win_handle.h"
#include "tarnupd/update_data.h"

namespace {

using kestrova::tools::AppendRecord;
using kestrova::tools::RecordLine;

constexpr char kUpdaterWindowClass[] = "TfLarkspurMain";
constexpr DWORD kReplaceRetryMs = 30000;

enum ExitCode { kUpdated = 0, kRefused = 1, kBadDownload = 2, kNotReplaced = 3 };

void WaitForUpdaterToEnd(DWORD waitMs) {
  DWORD start = GetTickCount();
  while (FindWindowA(kUpdaterWindowClass, nullptr) != nullptr && GetTickCount() - start < waitMs) Sleep(100);
}

// Moves the old program aside and the new one in its place, retrying while the old one is still in use;
// puts the old one back when the new one cannot be moved in.
bool Replace(const std::string& target, const std::string& fresh) {
  std::string aside = target + ".old";
  DWORD start = GetTickCount();
  for (;;) {
    DeleteFileA(aside.c_str());
    bool movedAside = !kestrova::FileExists(target) ||
                      MoveFileExA(target.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING);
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

int Update(const kestrova::tools::UpdateSource& source) {
  std::optional<std::string> body = kestrova::tools::HttpGet(source.url);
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
    kestrova::UniqueFile held(CreateFileA(fresh.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::optional<std::string> digest = held ? kestrova::tools::Md5OfFile(held.get()) : std::nullopt;
    if (!digest || !kestrova::EqualsNoCase(*digest, source.md5)) {
      held.reset();
      DeleteFileA(fresh.c_str());
      return kBadDownload;
    }
  }
  WaitForUpdaterToEnd(source.waitMs);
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

int Run() {
  const std::string commandLine = GetCommandLineA();
  RecordLine start;
  start.Text("event", "start").Text("commandline", commandLine);
  std::string error;
  auto request = kestrova::tools::ParseUpdateRequest(commandLine, kestrova::ExecutablePath(), error);
  std::optional<kestrova::tools::UpdateSource> source;
  if (request) {
    const std::string data = kestrova::ReadTextFile(request->dataFile);
    start.Text("tag", request->appTag).Text("version", request->version).Text("data", data);
    source = kestrova::tools::ParseUpdateData(data, request->appTag, error);
  }
  start.Flag("accepted", source.has_value());
  if (!source) start.Text("refusal", error);
  AppendRecord("tarnupd", start);
  return source ? Update(*source) : kRefused;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const int exitCode = Run();
  AppendRecord("tarnupd", RecordLine().Text("event", "end").Number("exit", exitCode));
  return exitCode;
}

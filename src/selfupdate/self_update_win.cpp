#include "selfupdate/self_update_win.h"

#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <optional>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/held_file_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/run_file_win.h"
#include "foundation/text_codec.h"
#include "foundation/thread_hand_over_win.h"
#include "foundation/win_handle.h"
#include "localisation/localizer.h"
#include "net/endpoints_win.h"
#include "net/reply_limits.h"
#include "net/winhttp_handle_win.h"
#include "selfupdate/update_data.h"
#include "selfupdate/version_compare.h"

namespace kestrova {

namespace {

std::wstring Wide(const std::string& text) {
  const std::u16string wide = AnsiToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// One plain GET, synchronous, on the calling thread. Nothing when it fails or the status is not 200.
std::optional<std::string> HttpGet(const std::string& url) {
  std::wstring wideUrl = Wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  wchar_t host[256] = {}, path[2048] = {};
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = 2048;
  if (!WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts)) return std::nullopt;
  UniqueInternet session(WinHttpOpen(L"Kestrova Updater", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::nullopt;
  UniqueInternet connection(WinHttpConnect(session.get(), host, parts.nPort, 0));
  if (!connection) return std::nullopt;
  const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  UniqueInternet request(WinHttpOpenRequest(connection.get(), L"GET", path[0] ? path : L"/", nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!request ||
      !WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          0) ||
      !WinHttpReceiveResponse(request.get(), nullptr))
    return std::nullopt;
  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status != 200)
    return std::nullopt;
  std::string body;
  char chunk[8192];
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(request.get(), chunk, sizeof chunk, &read)) return std::nullopt;
    if (read == 0) break;
    if (!WithinReplyLimit(body.size(), read, false)) return std::nullopt;
    body.append(chunk, read);
  }
  return body;
}

// Made on the thread that starts the first check, which receives the results.
const ThreadHandOver& CheckHandOver() {
  static const ThreadHandOver handOver;
  return handOver;
}

char DecimalSeparator() {
  char separator[4] = {};
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1 ? separator[0]
                                                                                               : '.';
}

}  // namespace

bool RunSelfUpdate(const std::string& data, const std::string& appTag, const std::string& version) {
  const std::string program = ExecutableFolder() + "\\tarnupd.exe";
  // Held from here until it has started, and started only while its name still leads to it.
  const UniqueFile held = OpenHeld(program);
  if (!held) return false;
  if (!HeldAt(held.get(), program)) {
    DebugLog("Companion refused: " + program + " does not lead to the file held");
    return false;
  }
  std::optional<RunFile> dataFile;
  try {
    dataFile.emplace(".xml", data);
  } catch (const std::exception& e) {
    // Without its data the companion could only fail, or read what someone else put in its place.
    DebugLog(std::string("Companion not started: ") + e.what());
    return false;
  }
  std::string commandLine = CompanionCommandLine(program, appTag, version, dataFile->path());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return true;  // it exists; a start that fails is the system's to report
  UniqueKernelHandle(process.hProcess).reset();
  UniqueKernelHandle(process.hThread).reset();
  return true;
}

bool IsUpdateRequired(const std::string& reply, const SelfUpdateUi& ui) {
  const ForcedUpdate forced = ReadForcedUpdate(reply, BaseAddress());
  if (!forced.required) return false;
  if (ui.hideSplash) ui.hideSplash();
  if (ui.ask && ui.ask(Tr(kForcedUpdateQuestion), 2, 1 | 2) == IDYES) {
    // A demand without update data is taken as one with empty data: the companion program is started
    // with an empty data file, and the program ends in every case.
    if (!RunSelfUpdate(forced.updaterData, "RPD", "")) OpenWithShell(BaseAddress());
  }
  if (ui.terminate) ui.terminate();
  return true;
}

void TCheckThread::Execute() {
  try {
    if (const std::optional<std::string> file = HttpGet(versionUrl)) {
      const VersionFile read = ReadVersionFile(*file, downloadPage);
      newVersion = read.newVersion;
      if (IsNewerVersion(newVersion, currentVersion, DecimalSeparator())) {
        if (read.updaterData.empty()) return;
        updaterData = read.updaterData;
        updateReady = true;
      }
    }
  } catch (...) {
    ReportCurrentException();
    updateReady = false;  // a check that failed part-way ends as one that found nothing
  }
  CheckHandOver().Run([this] {
    if (onChecked) onChecked(*this);
  });
}

void TCheckThread::Start(std::unique_ptr<TCheckThread> thread) {
  CheckHandOver();
  std::thread([owned = std::move(thread)] {
    try {
      owned->Execute();
    } catch (...) {
      // Not even the hand-over could run: the check ends without an answer, the program goes on.
      ReportCurrentException();
    }
  }).detach();
}

void StartSelfUpdateCheck(const SelfUpdateUi& ui) {
  auto thread = std::make_unique<TCheckThread>();
  thread->versionUrl = BaseAddress() + "/ver.xml";
  thread->currentVersion = kCurrentUpdaterVersion;
  thread->downloadPage = BaseAddress() + "/download.htm";
  thread->appTag = "UPD";
  thread->onChecked = [ui](TCheckThread& checked) {
    if (!checked.updateReady) return;
    if (ui.ask && ui.ask(Tr(kNewerUpdaterQuestion), 3, 1 | 2) == IDYES)
      RunSelfUpdate(checked.updaterData, checked.appTag, checked.versionArg);
  };
  TCheckThread::Start(std::move(thread));
}

}  // namespace kestrova

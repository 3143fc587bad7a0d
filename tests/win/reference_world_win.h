#pragma once
// The reference world as every Wine test sees it: the server started beside the test (its address and
// knobs), the registry values the tests set and read, and the records of the reference programs in the
// reference folder (the plug-in's calls in plugin.log, the kit's starts and ends in kit.log, one JSON
// line each).
#include <windows.h>
#include <winhttp.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "win/server_log.h"

namespace kestrova::testing {

constexpr char kReferenceFolder[] = "C:\\KestrovaReference";
constexpr char kPluginLog[] = "C:\\KestrovaReference\\plugin.log";
constexpr char kKitLog[] = "C:\\KestrovaReference\\kit.log";

inline std::string Base() {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  return std::string("http://127.0.0.1:") + (port ? port : "9");
}

// A JSON knob for the server (POST /_control), sent synchronously.
inline bool Control(const std::string& json) {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  HINTERNET session = WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection =
      WinHttpConnect(session, L"127.0.0.1", static_cast<INTERNET_PORT>(port ? std::atoi(port) : 9), 0);
  HINTERNET request = WinHttpOpenRequest(connection, L"POST", L"/_control", nullptr, nullptr, nullptr, 0);
  DWORD status = 0, size = sizeof status;
  const bool ok =
      request &&
      WinHttpSendRequest(request, L"Content-Type: application/json", static_cast<DWORD>(-1),
                         const_cast<char*>(json.data()), static_cast<DWORD>(json.size()),
                         static_cast<DWORD>(json.size()), 0) &&
      WinHttpReceiveResponse(request, nullptr) &&
      WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) &&
      status == 200;
  WinHttpCloseHandle(request);
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  return ok;
}

inline void SetString(HKEY root, const std::string& key, const char* name, const std::string& value,
                      REGSAM view = 0) {
  HKEY k = nullptr;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &k, nullptr) != 0)
    return;
  RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(k);
}

// "<none>" when missing.
inline std::string GetString(HKEY root, const std::string& key, const char* name, REGSAM view = 0) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &k) != 0) return "<none>";
  char buffer[2048] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  const LONG status = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(k);
  return status == 0 && type == REG_SZ ? std::string(buffer) : std::string("<none>");
}

inline std::string GetString(const std::string& key, const char* name) {
  return GetString(HKEY_CURRENT_USER, key, name);
}

// Waits while processing messages until `done` or the limit.
inline bool WaitFor(const std::function<bool()>& done, DWORD limitMs = 120000) {
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return !done() && GetTickCount() - start < limitMs; }, 10);
  return done();
}

// The reference plug-in reads its rules from the reference folder at every call.
inline void WritePluginRules(const std::string& rules) {
  ForceDirectories(kReferenceFolder);
  WriteTextFile(std::string(kReferenceFolder) + "\\plugin-rules.txt", rules);
}

// The lines of a reference program's record, empty when there is none.
inline std::vector<std::string> RecordLines(const char* path) {
  std::vector<std::string> lines;
  std::istringstream in(FileExists(path) ? ReadTextFile(path) : "");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The plug-in's calls since the log was last cleared, one JSON line each.
inline std::vector<std::string> PluginCalls() { return RecordLines(kPluginLog); }

// The calls of one export, e.g. "StartBlock".
inline std::vector<std::string> PluginCalls(const std::string& call) {
  std::vector<std::string> found;
  for (const auto& line : PluginCalls()) {
    if (line.find("\"call\": \"" + call + "\"") != std::string::npos) found.push_back(line);
  }
  return found;
}

// The kit's records of one event, "start" or "end".
inline std::vector<std::string> KitRecords(const std::string& event) {
  std::vector<std::string> found;
  for (const auto& line : RecordLines(kKitLog)) {
    if (line.find("\"event\": \"" + event + "\"") != std::string::npos) found.push_back(line);
  }
  return found;
}

// A text field of one logged record without escaped characters, e.g. the "id" of an AppVer call.
inline std::string RecordField(const std::string& line, const std::string& name) {
  const size_t start = line.find("\"" + name + "\": \"");
  if (start == std::string::npos) return "<none>";
  const size_t from = start + name.size() + 5;
  return line.substr(from, line.find('"', from) - from);
}

// The module and call of each logged plug-in call, e.g. "<digest>.dll StartBlock".
inline std::vector<std::string> ModuleCalls() {
  std::vector<std::string> calls;
  for (const auto& line : PluginCalls())
    calls.push_back(RecordField(line, "module") + " " + RecordField(line, "call"));
  return calls;
}

}  // namespace kestrova::testing

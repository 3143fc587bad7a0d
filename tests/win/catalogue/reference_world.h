#pragma once
// The reference world as the catalogue's Wine tests see it: the server started beside the test (its
// knobs and request log), the reference plug-in's rules and call log, the registry the flows use, and a
// fixture that starts every test from the same state.
#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/main_window_port.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/settings_layout.h"
#include "net/conect_php_win.h"
#include "selfupdate/self_update_win.h"
#include "win/catalogue/recording_window.h"
#include "win/server_log.h"

namespace kestrova::testing {

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kReferenceFolder[] = "C:\\KestrovaReference";
constexpr char kPluginLog[] = "C:\\KestrovaReference\\plugin.log";
// The rules of the demo applications the tests install: catalogue id, a tab, the DisplayName.
constexpr char kDemoRules[] = "101\tLarchfield Browser\n102\tOrbis Web\n201\tTempo Player\n";

inline std::string Base() {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  return std::string("http://127.0.0.1:") + (port ? port : "9");
}

// A JSON knob for the server (POST /_control), sent synchronously.
inline bool Control(const std::string& json) {
  HINTERNET session = WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = WinHttpConnect(
      session, L"127.0.0.1", static_cast<INTERNET_PORT>(std::atoi(std::getenv("KESTROVA_TEST_PORT"))), 0);
  HINTERNET request = WinHttpOpenRequest(connection, L"POST", L"/_control", nullptr, nullptr, nullptr, 0);
  const bool ok = request &&
                  WinHttpSendRequest(request, L"Content-Type: application/json", static_cast<DWORD>(-1),
                                     const_cast<char*>(json.data()), static_cast<DWORD>(json.size()),
                                     static_cast<DWORD>(json.size()), 0) &&
                  WinHttpReceiveResponse(request, nullptr);
  WinHttpCloseHandle(request);
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  return ok;
}

inline void SetString(HKEY root, const std::string& key, const char* name, const std::string& value) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
  RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(k);
}

inline std::string GetString(const std::string& key, const char* name) {
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != 0)
    return "<none>";
  return buffer;
}

// The reference plug-in reads its rules from the reference folder at every call.
inline void WritePluginRules(const std::string& rules) {
  ForceDirectories(kReferenceFolder);
  WriteTextFile(std::string(kReferenceFolder) + "\\plugin-rules.txt", rules);
}

// The plug-in's calls since the log was last cleared, one JSON line each.
inline std::vector<std::string> PluginCalls() {
  std::vector<std::string> lines;
  std::istringstream in(FileExists(kPluginLog) ? ReadTextFile(kPluginLog) : "");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The calls of one export, e.g. "StartBlock".
inline std::vector<std::string> PluginCalls(const std::string& call) {
  std::vector<std::string> found;
  for (const auto& line : PluginCalls()) {
    if (line.find("\"call\": \"" + call + "\"") != std::string::npos) found.push_back(line);
  }
  return found;
}

inline void Install(const std::string& id, const std::string& name, const std::string& version) {
  SetString(HKEY_CURRENT_USER, kUninstallKey + std::string("KestrovaTest_") + id, "DisplayName", name);
  SetString(HKEY_CURRENT_USER, kUninstallKey + std::string("KestrovaTest_") + id, "DisplayVersion", version);
}

inline std::string ReadFile(const std::string& path) { return ReadTextFile(path); }

// The published plug-in, as the server announces it.
inline std::string PublishedPlugin() {
  std::ifstream in(HostPath("KESTROVA_PLUGIN_FILE"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The reply of a form POST without fields, as the program's request client gets it.
inline std::string Fetch(const std::string& path) {
  auto request = std::make_unique<TConectPHP>();
  request->SetUrl(Base() + path);
  request->Start();
  WaitProcessingMessages([&] { return request->busy(); }, 5);
  return request->reply();
}

inline bool WaitFor(const std::function<bool()>& done, DWORD limitMs = 30000) {
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return !done() && GetTickCount() - start < limitMs; }, 10);
  return done();
}

class ReferenceWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableA("KESTROVA_BASE_URL", Base().c_str());
    ASSERT_TRUE(Control(R"({"reset": true})"));
    ClearRegistry();
    WritePluginRules(kDemoRules);
    DeleteFileA(kPluginLog);
    EnsureDataFolder();
    SetMainWindowPort(&window);
  }
  // The prefix is shared with later tests, which must not see this test's settings or plug-in calls.
  void TearDown() override {
    SetMainWindowPort(nullptr);
    ClearRegistry();
    DeleteFileA(kPluginLog);
  }
  static void ClearRegistry() {
    for (const char* key : {kProgramKey, kDataKey}) RegDeleteTreeA(HKEY_CURRENT_USER, key);
    std::vector<std::string> installed;
    HKEY uninstall = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &uninstall) == 0) {
      char name[256];
      for (DWORD i = 0, size = sizeof name;
           RegEnumKeyExA(uninstall, i, name, &size, nullptr, nullptr, nullptr, nullptr) == 0;
           ++i, size = sizeof name) {
        if (std::string(name).rfind("KestrovaTest_", 0) == 0) installed.push_back(name);
      }
      RegCloseKey(uninstall);
    }
    for (const auto& name : installed) RegDeleteTreeA(HKEY_CURRENT_USER, (kUninstallKey + name).c_str());
  }

  // Frees the plug-in an earlier test loaded, so that its file may be replaced or deleted: a recorded
  // plug-in whose file is missing unloads the old one and loads nothing.
  static void UnloadPlugin() {
    SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", std::string(32, '0'));
    Plugin().LoadVerDll();
    RegDeleteTreeA(HKEY_CURRENT_USER, kDataKey);
  }

  // Icons arrive whenever messages are processed; the bell's calls are picked out of them.
  std::string LastBell() const {
    std::string last;
    for (const auto& call : window.calls) {
      if (call.rfind("bell:", 0) == 0) last = call;
    }
    return last;
  }

  RecordingWindow window;
};

// A text field of one logged record, e.g. the "id" of an AppVer call.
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

inline AppPtr FindApp(const std::string& id) {
  for (const AppPtr& app : Catalogue().apps) {
    if (app->id == id) return app;
  }
  return nullptr;
}

// An update check started by the user, to its end.
inline void CheckAndWait() {
  CheckForAppUpdates(kCheckByUser);
  ASSERT_TRUE(WaitFor([] { return !Catalogue().checking; }));
}

// Checks the server's version file against version 3.4 on a thread of its own; `onChecked` runs on
// this thread while it processes its messages.
inline void StartVersionCheck(std::function<void(TCheckThread&)> onChecked) {
  auto thread = std::make_unique<TCheckThread>();
  thread->versionUrl = Base() + "/ver.xml";
  thread->currentVersion = "3.4";
  thread->downloadPage = Base() + "/download.htm";
  thread->onChecked = std::move(onChecked);
  TCheckThread::Start(std::move(thread));
}

}  // namespace kestrova::testing

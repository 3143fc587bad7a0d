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
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/app_icons_win.h"
#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/main_window_port.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/data_folder_win.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/settings_layout.h"
#include "net/conect_php_win.h"
#include "selfupdate/self_update_win.h"
#include "win/catalogue/recording_window.h"
#include "win/machine_overrides_guard.h"
#include "win/reference_world_win.h"

namespace kestrova::testing {

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The rules of the demo applications the tests install: catalogue id, a tab, the DisplayName.
constexpr char kDemoRules[] = "101\tLarchfield Browser\n102\tOrbis Web\n201\tTempo Player\n";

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

class ReferenceWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    overrides_.emplace(kBaseUrlOverride, Base());
    ASSERT_TRUE(Control(R"({"reset": true})"));
    ClearRegistry();
    WritePluginRules(kDemoRules);
    DeleteFileA(kPluginLog);
    ASSERT_FALSE(DataFolder().empty());
    SetMainWindowPort(&window);
  }
  // The prefix is shared with later tests, which must not see this test's settings, plug-in calls or icons
  // still on their way (one arriving in a later test would show in that test's window calls).
  void TearDown() override {
    CancelIconDownloads();
    SetMainWindowPort(nullptr);
    ClearRegistry();
    DeleteFileA(kPluginLog);
    overrides_.reset();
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
  std::optional<OverridesGuard> overrides_;
};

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

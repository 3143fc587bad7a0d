#pragma once
// The install tests' fixture: a clean registry and data folder, the reference kit, plug-in and setup
// published, the demo catalogue's plug-in rules, a recording main window, and the reference kit's records
// and end signal. The program runs in debug mode (the marker file is made before anything asks), so its
// refusals can be read in the debug log.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/main_window_port.h"
#include "foundation/data_folder_win.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/settings_layout.h"
#include "install/install_flows_win.h"
#include "install/install_state.h"
#include "win/catalogue/recording_window.h"
#include "win/install/install_world.h"
#include "win/machine_overrides_guard.h"

namespace kestrova::testing {

inline constexpr char kSampleEntry[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestrovaSample_101";
inline constexpr char kNewSampleEntry[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestrovaSample_103";
inline constexpr char kDebugKit[] = "c:\\kestrova_dbg.exe";

inline const bool kDebugMarkerMade = [] {
  WriteTextFile(kDebugMarkerPath, "");
  DeleteFileA(kDebugLogPath);
  return true;
}();

// The entries of the applications the kit installs in the tests (the sample setup's, 32-bit view).
inline void RemoveSampleEntries() {
  for (const char* id : {"101", "103", "202"}) {
    const std::string entry =
        std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestrovaSample_") + id;
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, entry.c_str(), KEY_WOW64_32KEY, 0);
  }
}

// Leaves nothing behind for other servers that search the build folder for what to publish.
class InstallWorldCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const char* name : {"kestrova_kit.exe", "kestrova_plugin.dll", "sample_setup.exe"}) Unpublish(name);
    RemoveSampleEntries();  // later tests in the prefix must not find what the sample setup installed
    DeleteFileA(kDebugMarkerPath);
  }
};
inline ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new InstallWorldCleanup);

// Tells a kit started in "hold" mode to end.
inline void EndKit() { WriteTextFile(std::string(kReferenceFolder) + "\\kit.end", ""); }
inline bool KitStarted() { return !KitRecords("start").empty(); }
inline bool KitEnded() { return !KitRecords("end").empty(); }
// A text of the kit's last start record, "<none>" without one; the kit writes it escaped only where JSON
// must (quote, backslash, control characters), and quotes and backslashes are all a path or command line
// of ours holds.
inline std::string KitStartText(const std::string& name) {
  const std::vector<std::string> starts = KitRecords("start");
  if (starts.empty()) return "<none>";
  const std::string& line = starts.back();
  const std::string field = "\"" + name + "\": \"";
  const size_t found = line.find(field);
  if (found == std::string::npos) return "<none>";
  std::string text;
  for (size_t at = found + field.size(); at < line.size() && line[at] != '"'; ++at)
    text += line[at] == '\\' ? line[++at] : line[at];
  return text;
}
inline std::string KitCommandLine() { return KitStartText("commandline"); }
// The kit's current folder at its last start.
inline std::string KitFolder() { return KitStartText("folder"); }
// Whether the kit took the command line of its last start.
inline bool KitAccepted() {
  const std::vector<std::string> starts = KitRecords("start");
  return !starts.empty() && starts.back().find("\"accepted\": true") != std::string::npos;
}
// The kit's records are kept only for the run at hand.
inline void ForgetKitRuns() {
  DeleteFileA(kKitLog);
  DeleteFileA((std::string(kReferenceFolder) + "\\kit.end").c_str());
}
inline size_t PluginCallCount(const char* call) { return PluginCalls(call).size(); }

class InstallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDebugMarkerMade);
    overrides_.emplace(kBaseUrlOverride, Base());
    ASSERT_TRUE(Control(R"({"reset": true})"));
    for (const char* key : {kProgramKey, kDataKey}) RegDeleteTreeA(HKEY_CURRENT_USER, key);
    WritePluginRules(ReadTextFile(HostPath("KESTROVA_PLUGIN_RULES")));
    DeleteFileA(kPluginLog);
    RemoveSampleEntries();
    ASSERT_FALSE(DataFolder().empty());
    // A kit of the test before may still be ending, its file in use.
    ASSERT_TRUE(WaitFor(
        [] {
          ClearDirectory(DataFolder());
          WIN32_FIND_DATAA found{};
          HANDLE kits = FindFirstFileA((DataFolder() + "\\*.exe").c_str(), &found);
          if (kits == INVALID_HANDLE_VALUE) return true;
          FindClose(kits);
          return false;
        },
        20000));
    ForgetKitRuns();
    ASSERT_TRUE(Publish(HostPath("KESTROVA_PLUGIN_FILE"), "kestrova_plugin.dll"));
    ASSERT_TRUE(Publish(HostPath("KESTROVA_SETUP_EXE"), "sample_setup.exe"));
    ASSERT_TRUE(Publish(HostPath("KESTROVA_KIT_EXE"), "kestrova_kit.exe"));
    Installs() = InstallState{};
    SetMainWindowPort(&window);
  }
  void TearDown() override {
    EndKit();
    SetMainWindowPort(nullptr);
    overrides_.reset();
  }

  static AppPtr Find(const std::string& id) {
    for (const AppPtr& app : Catalogue().apps) {
      if (app->id == id) return app;
    }
    return nullptr;
  }

  // Whether the window's calls hold these in this order (others may come between).
  bool InOrder(const std::vector<std::string>& expected) const {
    auto at = window.calls.begin();
    for (const std::string& call : expected) {
      at = std::find(at, window.calls.end(), call);
      if (at == window.calls.end()) {
        ADD_FAILURE() << "missing in order: " << call;
        return false;
      }
      ++at;
    }
    return true;
  }

  RecordingWindow window;
  std::optional<OverridesGuard> overrides_;
};

}  // namespace kestrova::testing

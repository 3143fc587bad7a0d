#pragma once
// The install tests' fixture: a clean registry and data folder, the reference kit, plug-in and setup
// published, a recording main window, and the recording kit's controls. The program runs in debug mode
// (the marker file is made before anything asks), so its refusals can be read in the debug log.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "catalogue/catalogue_state.h"
#include "catalogue/main_window_port.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/settings_layout.h"
#include "install/install_flows_win.h"
#include "install/install_state.h"
#include "win/catalogue/recording_window.h"
#include "win/install/install_world.h"

namespace kestrova::testing {

inline constexpr char kPluginCallsKey[] = "Software\\Kestrova Reference\\Plugin";
inline constexpr char kRecordingKitKey[] = "Software\\Kestrova Reference\\RecordingKit";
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

// Leaves nothing behind for other servers that search the build folder for what to publish.
class InstallWorldCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const char* name : {"kestrova_kit.exe", "kestrova_plugin.dll", "sample_setup.exe"}) Unpublish(name);
    DeleteFileA(kDebugMarkerPath);
  }
};
inline ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new InstallWorldCleanup);

inline HANDLE KitEndEvent() {
  static HANDLE event = CreateEventA(nullptr, TRUE, FALSE, "KestrovaRecordingKitEnd");
  return event;
}
inline void EndRecordingKit() { SetEvent(KitEndEvent()); }
inline std::string KitCommandLineRecord() {
  return GetString(HKEY_CURRENT_USER, kRecordingKitKey, "CommandLine");
}
inline bool KitStarted() { return KitCommandLineRecord() != "<none>"; }
inline void ForgetKitStart() { RegDeleteKeyValueA(HKEY_CURRENT_USER, kRecordingKitKey, "CommandLine"); }
inline bool PublishRecordingKit() { return Publish(HostPath("KESTROVA_RECORDING_KIT"), "kestrova_kit.exe"); }

class InstallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDebugMarkerMade);
    SetEnvironmentVariableA("KESTROVA_BASE_URL", Base().c_str());
    ASSERT_TRUE(Control(R"({"reset": true})"));
    for (const char* key : {kProgramKey, kDataKey, kPluginCallsKey, kRecordingKitKey})
      RegDeleteTreeA(HKEY_CURRENT_USER, key);
    for (const char* entry : {kSampleEntry, kNewSampleEntry})
      RegDeleteKeyExA(HKEY_LOCAL_MACHINE, entry, KEY_WOW64_32KEY, 0);
    EnsureDataFolder();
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
    ResetEvent(KitEndEvent());
    ASSERT_TRUE(Publish(HostPath("KESTROVA_PLUGIN_FILE"), "kestrova_plugin.dll"));
    ASSERT_TRUE(Publish(HostPath("KESTROVA_SETUP_EXE"), "sample_setup.exe"));
    ASSERT_TRUE(Publish(HostPath("KESTROVA_KIT_EXE"), "kestrova_kit.exe"));
    Installs() = InstallState{};
    SetMainWindowPort(&window);
  }
  void TearDown() override {
    EndRecordingKit();
    SetMainWindowPort(nullptr);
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
};

}  // namespace kestrova::testing

// The catalogue load's trace in the debug log: with the marker file present at start, a load with its
// check writes its steps in order.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/settings_layout.h"
#include "win/catalogue/recording_window.h"
#include "win/machine_overrides_guard.h"

namespace kestrova {
namespace {

// The marker must exist before the program first asks whether it runs in debug mode.
const bool kMarkerMade = [] {
  WriteTextFile(kDebugMarkerPath, "");
  DeleteFileA(kDebugLogPath);
  return true;
}();

TEST(CatalogueLog, LoadWithCheckWritesItsSteps) {
  ASSERT_TRUE(kMarkerMade);
  ASSERT_TRUE(IsDebugMode());
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  const testing::OverridesGuard overrides(kBaseUrlOverride,
                                          std::string("http://127.0.0.1:") + (port ? port : "9"));
  RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
  testing::RecordingWindow window;
  SetMainWindowPort(&window);
  LoadAppsIntern(true);
  SetMainWindowPort(nullptr);
  DeleteFileA(kDebugMarkerPath);

  const std::string log = ReadTextFile(kDebugLogPath);
  size_t at = 0;
  for (const char* step : {"Start LoadAppsIntern",
                           "IsUpdateRequired",
                           "InstallNewDllIfNeeded",
                           "LoadVerDll",
                           "Pregatesc interfata",
                           "Procesez grupuri",
                           "Procesez aplicatiile",
                           "Procesez aplicatia 101",
                           "Scot grupurile goale",
                           "CheckForAppUpdates - cum=1",
                           "phpNewDll adaugat",
                           "updateAvailable:=false",
                           "Connect",
                           "Connect return",
                           "Application.ProcessMessages Start",
                           "RetDllNou",
                           "InstallNewDllIfNeeded",
                           "LoadVerDll",
                           "ReceiveUpdates",
                           "Am procesat updateurile",
                           "Iesit din inUpdates"}) {
    const size_t found = log.find(std::string(" - ") + step, at);
    ASSERT_NE(found, std::string::npos) << step << "\n" << log;
    at = found + 1;
  }
  // The answer may arrive while the first turn of messages is still being handled, so its steps can come
  // before or after that turn's end; the turn itself ends once, after it started.
  const size_t turn_start = log.find("Application.ProcessMessages Start");
  const size_t turn_end = log.find("Application.ProcessMessages End");
  ASSERT_NE(turn_end, std::string::npos);
  EXPECT_LT(turn_start, turn_end);
  EXPECT_EQ(log.find("Application.ProcessMessages Start", turn_end), std::string::npos);  // the first turn only
  EXPECT_FALSE(Catalogue().checking);
}

}  // namespace
}  // namespace kestrova

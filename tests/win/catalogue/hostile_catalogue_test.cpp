// A catalogue whose ids would make file names outside the icon cache: those records keep the failure
// picture, nothing is fetched or written for them, and the rest of the catalogue loads as usual.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>

#include "catalogue/app_icons_win.h"
#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/data_folder_win.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "win/catalogue/recording_window.h"
#include "win/machine_overrides_guard.h"

namespace kestrova {
namespace {

std::string ServerLogText() {
  std::string path = std::string("Z:") + std::getenv("KESTROVA_SERVER_LOG");
  for (char& c : path) c = c == '/' ? '\\' : c;
  return ReadTextFile(path);
}

TEST(HostileCatalogue, IdsThatAreNoFileNamesNeverReachTheDisk) {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  const testing::OverridesGuard overrides(kBaseUrlOverride,
                                          std::string("http://127.0.0.1:") + (port ? port : "9"));
  ASSERT_FALSE(DataFolder().empty());
  const size_t logBefore = ServerLogText().size();  // the log is appended to across runs
  testing::RecordingWindow window;
  SetMainWindowPort(&window);
  LoadAppsIntern(false);
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return RunningIconDownloads() != 0 && GetTickCount() - start < 30000; }, 10);
  SetMainWindowPort(nullptr);

  const CatalogueState& state = Catalogue();
  EXPECT_EQ(Plugin().BlockText(), "hostile block");
  ASSERT_EQ(state.apps.size(), 6u);  // 64-bit Windows: the "_x64" record stays, last in the reply or not
  for (const AppPtr& app : state.apps) {
    ASSERT_TRUE(app->iconReady) << app->id;
    const AppIcon* icon = AppIconOf(*app);
    ASSERT_NE(icon, nullptr);
    if (app->id == "7" || app->id == "late64") continue;  // fetched: the server has no icon for them
    EXPECT_EQ(icon->stockPicture, kPictureFailed) << app->id;
  }
  const std::string log = ServerLogText().substr(logBefore);
  EXPECT_NE(log.find("/htm/icons/7.ico"), std::string::npos);
  for (const char* piece : {"escape", "/htm/icons/CON", "evil", "/htm/icons/a/"})
    EXPECT_EQ(log.find(piece), std::string::npos) << piece;
  const std::string data = DataFolder();
  for (const std::string& path :
       {data + "\\..\\..\\..\\escape.ico", data + "\\cache\\..\\..\\..\\..\\escape.ico",
        std::string("c:\\evil.ico"), data + "\\b.ico", data + "\\cache\\7.ico"})
    EXPECT_FALSE(FileExists(path)) << path;  // 7's reply was no icon: not kept in the cache either
}

}  // namespace
}  // namespace kestrova

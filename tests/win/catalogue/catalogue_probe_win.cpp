// Runs the catalogue load with its update check as the program does at start, against the server
// named by the machine's "BaseUrl" override, and prints what it ended with: one JSON line per application
// (id, short name, the twin it replaced, installed and offered version), then {"terminated": n}.
//   catalogue_probe.exe [--yes] [--periodic]
// --yes answers Yes to every question (No otherwise); --periodic runs the periodic self-update check
// instead of the load, until it asked its question.
// The end-to-end tests run it where the branches differ from the Wine tests' set-up: on 32-bit
// Windows, and from the program's installed folder, where a forced self-update finds "tarnupd.exe".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "common/record_log.h"
#include "foundation/data_folder_win.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "selfupdate/self_update_win.h"
#include "win/catalogue/recording_window.h"

int main(int argc, char** argv) {
  using namespace kestrova;
  testing::RecordingWindow window;
  bool periodic = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--yes") == 0) window.answer = IDYES;
    if (std::strcmp(argv[i], "--periodic") == 0) periodic = true;
  }
  DataFolder();  // made before the load, as the program makes it at start
  SetMainWindowPort(&window);
  if (periodic) {
    StartSelfUpdateCheck(MainWindowSelfUpdateUi());
    const DWORD start = GetTickCount();
    WaitProcessingMessages([&] { return !window.Has("message:") && GetTickCount() - start < 60000; }, 10);
  } else {
    LoadAppsIntern(true);
  }
  SetMainWindowPort(nullptr);
  for (const AppPtr& app : Catalogue().apps) {
    std::printf("%s\n", tools::RecordLine()
                            .Text("id", app->id)
                            .Text("sname", app->shortName)
                            .Text("twin", app->twinId)
                            .Text("installed", app->installedVersion)
                            .Text("offered", app->updateAvailable ? app->newVersion : "")
                            .str()
                            .c_str());
  }
  std::printf("%s\n", tools::RecordLine().Number("terminated", window.terminated).str().c_str());
  std::fflush(stdout);
  ExitProcess(0);  // icon downloads still running are not waited for
}

// Shows the Settings window or the suggestion dialog, for screenshots.
// Usage: kestrova_views_demo <log file> settings | suggest
// The window stays up; the log gets "shown" once it is (for the dialog: once the first row's icon is in).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/message_loop_win.h"
#include "line_log.h"
#include "selfupdate/autorun_task.h"
#include "ui/application_win.h"
#include "ui/wheel_scroll_box_win.h"
#include "views/settings_win.h"
#include "views/suggest_apps_win.h"
#include "win/views/view_fixtures.h"
#include "win/views/window_script_win.h"

namespace kestrova {
namespace {

// Returns 2 for missing or unknown arguments and 3 when the Settings window cannot be created;
// otherwise it shows the chosen window and returns 0 once that call has returned.
int Run(int argc, char** argv) {
  if (argc < 3) return 2;
  test::LineLog log(argv[1]);
  const std::string mode = argv[2];
  SetMessageFilter([](MSG& msg) { return RouteMouseWheel(msg); });
  HICON fallback = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));

  if (mode == "settings") {
    test::NoAutorun autorun;
    SettingsConnections connections;
    // The connections answer with fixed lists, so the window opens with filled ignore and language
    // lists.
    connections.ignoredUpdates = [] {
      return std::vector<IgnoredEntry>{{"archive-4.1.2", "Archive Manager 4.1.2"},
                                       {"cleaner-2.0", "Disk Cleaner 2.0"},
                                       {"viewer-11.5", "Photo Viewer 11.5"}};
    };
    connections.languages = [] {
      return std::vector<SettingsConnections::Language>{{"English", 9}, {"German", 7}, {"Romanian", 24}};
    };
    // The suggest link in Settings opens the suggestion dialog with no catalogued names.
    connections.suggestApps = [fallback] { ShowSuggestApps({}, fallback); };
    TfSettings form(autorun, connections);
    if (!form.Create()) return 3;
    SetMainWindow(form.hwnd());
    // A single step that writes "shown" and finishes; it is made before ShowModal, which does not
    // return until the window closes.
    test::WindowScript script({[&] {
                                log.Line("shown");
                                return true;
                              }},
                              30, false);
    form.ShowModal();
    return 0;
  }
  if (mode == "suggest") {
    std::unique_ptr<test::WindowScript> script;
    // The callback receives the dialog; the script made there waits until the dialog has no rows
    // or its first shown row has an icon, and only then writes "shown".
    ShowSuggestApps({"Catalogued App"}, fallback, [&](TfSuggestApps& dialog) {
      script = std::make_unique<test::WindowScript>(
          std::vector<test::WindowScript::Step>{
              [&] { return dialog.RowCount() == 0 || dialog.ShownRows().front()->record().icon != nullptr; },
              [&] {
                log.Line("shown");
                return true;
              }},
          30, false);
    });
    return 0;
  }
  return 2;
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) { return kestrova::Run(argc, argv); }

// What showing the group "Show all" costs with 100 and with 10,000 applications: building the rows
// and painting the list once, averaged over runs. The lists draw only the rows on screen, so the
// larger catalogue should cost about what the smaller one does.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue/catalogue_state.h"
#include "foundation/message_loop_win.h"
#include "views/main_window_win.h"

namespace {

using namespace kestrova;

void Fill(int apps) {
  CatalogueState& state = Catalogue();
  state.groups.clear();
  for (const char* id : {"-1", "-2", "-4", "1"}) {
    auto group = std::make_shared<TOneGroup>();
    group->id = id;
    group->name = std::string("Group ") + id;
    state.groups.push_back(group);
  }
  state.apps.clear();
  for (int i = 0; i < apps; ++i) {
    auto app = std::make_shared<TOneApp>();
    app->id = std::to_string(100 + i);
    app->name = "Application " + std::to_string(i);
    app->groupId = "1";
    app->catalogueVersion = "1.0";
    app->installedVersion = i % 3 == 0 ? "0.9" : "";
    app->updateAvailable = i % 7 == 0;
    state.apps.push_back(app);
  }
  state.currentGroupId.clear();
}

double MillisecondsPerShow(TfLarkspurMain& window, int apps, int runs) {
  Fill(apps);
  const GroupPtr showAll = Catalogue().groups[0];
  const GroupPtr other = Catalogue().groups[3];
  double total = 0;
  for (int run = 0; run < runs; ++run) {
    window.LoadGroupApps(other);
    ProcessMessages();
    const auto start = std::chrono::steady_clock::now();
    window.LoadGroupApps(showAll);
    UpdateWindow(window.Rows().hwnd());
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  return total / runs;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 50;
  TfLarkspurMain window;
  if (!window.Create({})) return 1;
  window.ShowMain();
  UpdateWindow(window.hwnd());
  MillisecondsPerShow(window, 100, 3);  // warm-up: fonts, pictures
  const double small = MillisecondsPerShow(window, 100, runs);
  const int smallPainted = window.Rows().PaintedRows();
  const double large = MillisecondsPerShow(window, 10'000, runs);
  std::printf("Show all, 100 applications:    %.3f ms (rows painted: %d)\n", small, smallPainted);
  std::printf("Show all, 10,000 applications: %.3f ms (rows painted: %d)\n", large,
              window.Rows().PaintedRows());
  std::printf("ratio: %.2f\n", large / small);
  Catalogue().apps.clear();
  Catalogue().groups.clear();
  return 0;
}

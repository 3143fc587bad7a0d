// Opens the suggestion dialog over the Uninstall entries in the registry and writes to its log file:
//   scan_ms <n> records <n>                        the registry scan alone
//   first_rows <n> first_row_ms <n>                from the start of the opening until the first rows are
//                                                  built and the dialog is about to show
//   shown_ms <n>                                   until the dialog is up and takes messages
//   rows <n> last_row_ms <n>                       until the last row is built (checked every 5 ms)
//   icons <n> icons_done_ms <n>                    until every row has its icon (worker thread)
//   latency_max_ms <n> latency_mean_ms <n> probes <n>
//       from the dialog's showing until the last icon (rows and icons), a thread sends a message to the
//       dialog every 50 ms and waits for the answer: the longest and the mean wait
// Usage: bench_suggest_fill <log file>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "catalogue/installed_apps_win.h"
#include "line_log.h"
#include "views/suggest_apps_win.h"
#include "win/views/window_script_win.h"

namespace kestrova {
namespace {

class Clock {
 public:
  Clock() {
    QueryPerformanceFrequency(&frequency_);
    Restart();
  }
  void Restart() { QueryPerformanceCounter(&start_); }
  double Ms() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) /
           static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_{}, start_{};
};

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// From its own thread, sends a message to a window of the measured thread every 50 ms and times the
// answer: a blocked user-interface thread shows as a long wait.
class ResponsivenessProbe {
 public:
  explicit ResponsivenessProbe(HWND target) : target_(target), thread_([this] { Run(); }) {}
  ~ResponsivenessProbe() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double worst() const { return worst_; }
  double mean() const { return probes_ ? total_ / probes_ : 0; }
  int probes() const { return probes_; }

 private:
  void Run() {
    while (!stop_) {
      Clock clock;
      DWORD_PTR answer = 0;
      // WM_NULL is answered by any window procedure as soon as the thread takes messages.
      if (SendMessageTimeoutA(target_, WM_NULL, 0, 0, SMTO_NORMAL, 10'000, &answer)) {
        const double ms = clock.Ms();
        worst_ = ms > worst_ ? ms : worst_;
        total_ += ms;
        ++probes_;
      }
      Sleep(50);
    }
  }
  HWND target_;
  std::atomic<bool> stop_{false};
  double worst_ = 0, total_ = 0;
  int probes_ = 0;
  std::thread thread_;
};

int Run(int argc, char** argv) {
  if (argc < 2) return 2;
  test::LineLog log(argv[1]);
  HICON fallback = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
  Clock clock;
  {
    InstalledAppList list;
    ScanInstalledApps(list);
    log.Line("scan_ms " + Fixed(clock.Ms()) + " records " + std::to_string(list.size()));
  }
  clock.Restart();
  std::unique_ptr<test::WindowScript> script;
  std::unique_ptr<ResponsivenessProbe> probe;
  double lastRow = -1;
  ShowSuggestApps({}, fallback, [&](TfSuggestApps& dialog) {
    log.Line("first_rows " + std::to_string(dialog.RowCount()) + " first_row_ms " + Fixed(clock.Ms()));
    script = std::make_unique<test::WindowScript>(
        std::vector<test::WindowScript::Step>{
            [&] {
              // The dialog is up and its loop runs: probing starts.
              log.Line("shown_ms " + Fixed(clock.Ms()));
              probe = std::make_unique<ResponsivenessProbe>(dialog.hwnd());
              return true;
            },
            [&] {
              if (lastRow < 0 && dialog.RowsComplete()) {
                lastRow = clock.Ms();
                log.Line("rows " + std::to_string(dialog.RowCount()) + " last_row_ms " + Fixed(lastRow));
              }
              int done = 0;
              for (TReplicatorSuggest* row : dialog.ShownRows()) done += row->record().icon ? 1 : 0;
              if (lastRow < 0 || done < dialog.RowCount()) return false;
              const double iconsDone = clock.Ms();
              probe->Stop();
              log.Line("icons " + std::to_string(done) + " icons_done_ms " + Fixed(iconsDone));
              log.Line("latency_max_ms " + Fixed(probe->worst()) + " latency_mean_ms " +
                       Fixed(probe->mean()) + " probes " + std::to_string(probe->probes()));
              PostMessageA(dialog.hwnd(), WM_CLOSE, 0, 0);
              return true;
            }},
        5);
  });
  return 0;
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) { return kestrova::Run(argc, argv); }

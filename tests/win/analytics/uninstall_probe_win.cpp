// A program that ends the way the updater's uninstall mode does, with the wait bound given on its
// command line, so the unreachable-collector case is checked without waiting 100 seconds. Like the
// updater it ends the process outright: returning from main would run the static clean-up while the
// analytics worker, still retrying, may read the state it frees.
#include <windows.h>

#include <cstdlib>

#include "selfupdate/uninstall_report_win.h"

int main(int argc, char** argv) {
  const unsigned turns = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 0;
  kestrova::SendUninstallReport(turns);
  ExitProcess(0);
}

// Catalogue work without the network, at catalogue sizes from 500 to 20,000 applications:
//   bench_catalogue                 wall-clock times of every step (load at 500, 5,000, 20,000; the
//                                   "APPS" document and the update reply at 5,000)
//   bench_catalogue load|apps|updates <count>
//                                   one run of that step, for instruction counts
//                                   (bench/catalogue/callgrind.sh)
// Build optimised: cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKESTROVA_SANITIZE=OFF
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue/catalogue_reply.h"
#include "catalogue/update_reply.h"

namespace kestrova {
namespace {

// A reply as the server writes it: 40 groups, every fifth application with a 64-bit twin.
std::string CatalogueReply(int count) {
  // The reply opens with error number 0 and an update block, then lists 40 groups with ids 0 to
  // 39.
  std::string reply = "<Error_No>0</Error_No><UPDBLOCK>block</UPDBLOCK><groups>";
  for (int g = 0; g < 40; ++g)
    reply += "<cat><id>" + std::to_string(g) + "</id><name>Group " + std::to_string(g) + "</name></cat>";
  reply += "</groups><apps>";
  // With a count of zero or less no application is written, so the modulo by count below never
  // divides by zero.
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // Each i with i % 5 == 1 takes the short name of the application before it plus "_x64". For
    // example, i = 6 gives "app5_x64", the twin of "app5".
    const std::string sname = i % 5 == 1 ? "app" + std::to_string(i - 1) + "_x64" : "app" + n;
    // The names are scattered against the ids: with 500 applications, i = 1 is named "Application
    // 419" (7919 % 500). Categories cycle over the 40 groups, and versions run from 1.0 to 1.96.
    reply += "\r\n<app><id>" + n + "</id><name>Application " + std::to_string((i * 7919) % count) +
             "</name><sname>" + sname + "</sname><cat>" + std::to_string(i % 40) + "</cat><ver>1." +
             std::to_string(i % 97) + "</ver><desc>" + std::string(120, 'd') +
             "</desc><vercomplet>1.0</vercomplet></app>";
  }
  return reply + "\r\n</apps>";
}

// Only ids whose last digit is 0, 3, 6 or 9 have a character code divisible by 3. Those ids get
// two versions: id "3" gives {"2.3", "1.0"}. Every other id gets none.
std::vector<std::string> Versions(const std::string& id) {
  return id.back() % 3 == 0 ? std::vector<std::string>{"2." + id, "1.0"} : std::vector<std::string>{};
}

// The reply is taken by value, so each call works on its own copy and the caller's text is the
// same for every run.
void Load(std::string reply, GroupList& groups, AppList& apps) {
  CatalogueHooks hooks;
  hooks.is64BitWindows = true;
  hooks.queryVersions = Versions;
  ApplyCatalogueReply(reply, groups, apps, hooks);
}

std::string AppsDocument(AppList& apps) {
  return BuildAllAppsDocument(apps, Versions, [](const std::string& id, const std::string&) {
    // Ids ending in '3' get "n", all others "y".
    return id.back() == '3' ? std::string("n") : std::string("y");
  });
}

std::string UpdateReply(int count) {
  std::string reply;
  // Only even ids are covered, so 5,000 applications give 2,500 entries. Ids divisible by 4 get
  // "y" and the rest "n". For example, i = 4 gives version 3.4 against 2.4.
  for (int i = 0; i < count; i += 2) {
    const std::string n = std::to_string(i);
    reply += "<UPD><u>" + std::string(i % 4 == 0 ? "y" : "n") + "</u><ID>" + n + "</ID><ver>3." + n +
             "</ver><myver>2." + n + "</myver></UPD>";
  }
  return reply;
}

int Updates(const std::string& reply, AppList& apps) {
  UpdateReplyHooks hooks;
  // Ids ending in '8' count as ignored, such as 8, 18 and 108. Submissions are not recorded
  // anywhere.
  hooks.isIgnored = [](const std::string& id, const std::string&) { return id.back() == '8'; };
  hooks.markSubmitted = [](const std::string&, const std::string&) {};
  // The count is taken before sorting, so the sort's cost is timed too but does not change the
  // result.
  const int count = ApplyUpdateReply(reply, apps, hooks);
  SortApps(apps);
  return count;
}

template <typename F>
double Seconds(F&& f) {
  // Keeps the fastest of three runs, since outside noise can only lengthen a run. The start value
  // of 1e9 seconds is beaten by any real run.
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

int RunOnce(const std::string& step, int count) {
  const std::string reply = CatalogueReply(count);
  GroupList groups;
  AppList apps;
  if (step == "load") {
    Load(reply, groups, apps);
    std::printf("%zu applications, %zu groups\n", apps.size(), groups.size());
    return 0;
  }
  // The apps and updates steps both need a loaded catalogue. An unknown step is also built and
  // loaded before it is reported with exit code 2.
  Load(reply, groups, apps);
  if (step == "apps") {
    std::printf("document of %zu bytes\n", AppsDocument(apps).size());
    return 0;
  }
  if (step == "updates") {
    std::printf("%d updates\n", Updates(UpdateReply(count), apps));
    return 0;
  }
  std::fprintf(stderr, "unknown step %s\n", step.c_str());
  return 2;
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
  using namespace kestrova;
  // A count that is not a number reads as 0 and gives a reply with no applications.
  if (argc == 3) return RunOnce(argv[1], std::atoi(argv[2]));
  for (int count : {500, 5000, 20000}) {
    const std::string reply = CatalogueReply(count);
    GroupList groups;
    AppList apps;
    // All three timed runs load into the same groups and apps.
    const double s = Seconds([&] { Load(reply, groups, apps); });
    std::printf("load %6d applications: %8.2f ms  %6.2f us per application\n", count, s * 1e3,
                s / count * 1e6);
  }
  const std::string reply = CatalogueReply(5000);
  GroupList groups;
  AppList apps;
  Load(reply, groups, apps);
  const double doc = Seconds([&] { AppsDocument(apps); });
  const std::string updates = UpdateReply(5000);
  // The three runs apply the update reply to the same applications, which the first run has
  // already sorted.
  const double upd = Seconds([&] { Updates(updates, apps); });
  std::printf("\"APPS\" document, 5000 applications: %.2f ms\nupdate reply, 5000 applications: %.2f ms\n",
              doc * 1e3, upd * 1e3);
  return 0;
}

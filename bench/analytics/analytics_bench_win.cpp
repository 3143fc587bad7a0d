// Benchmark host for the analytics engine (never a test).
//   idle <seconds>: initialise, post one hit, wait for its delivery, print "delivered", then stay idle
//                   for the given time, so that the CPU time and context switches of an idle engine can
//                   be read from outside.
//   posts <count>:  post `count` events from this thread and print the median cost of one post
//                   (measured over batches of 100).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analytics/analytics_win.h"

namespace {

int Idle(unsigned seconds) {
  kestrova::Init_ANALYTICS("1.0", "UA-1-1", "Bench", "", false);
  kestrova::Add_ANALYTICS_Event("", "bench", "idle", "", 1);
  for (int turn = 0; turn < 3000 && kestrova::EventNetrimise() != 0; ++turn) Sleep(10);
  std::printf("%s\n", kestrova::EventNetrimise() == 0 ? "delivered" : "undelivered");
  std::fflush(stdout);
  Sleep(seconds * 1000);
  return 0;
}

int Posts(unsigned count) {
  constexpr unsigned kBatch = 100;
  kestrova::Init_ANALYTICS("1.0", "UA-1-1", "Bench", "", false);
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> perPostNs;
  for (unsigned done = 0; done < count; done += kBatch) {
    LARGE_INTEGER start{}, end{};
    QueryPerformanceCounter(&start);
    for (unsigned i = 0; i < kBatch; ++i) kestrova::Add_ANALYTICS_Event("Main", "bench", "post", "label", 1);
    QueryPerformanceCounter(&end);
    perPostNs.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1e9 /
                        static_cast<double>(frequency.QuadPart) / kBatch);
  }
  std::sort(perPostNs.begin(), perPostNs.end());
  std::printf("posts=%u median_ns_per_post=%.1f p90_ns=%.1f queued_at_end=%d\n", count,
              perPostNs[perPostNs.size() / 2], perPostNs[perPostNs.size() * 9 / 10],
              kestrova::EventNetrimise());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "idle") == 0) return Idle(static_cast<unsigned>(std::atoi(argv[2])));
  if (argc == 3 && std::strcmp(argv[1], "posts") == 0)
    return Posts(static_cast<unsigned>(std::atoi(argv[2])));
  std::fprintf(stderr, "usage: %s idle <seconds> | posts <count>\n", argv[0]);
  return 2;
}

// Taking every record out of a container: the reader against the step-by-step reference, at 1,000 and
// 10,000 records of about 300 bytes. Prints the time per record and the two ratios that matter:
// reference / reader at 10,000 records, and the reader's cost per record at 10,000 / at 1,000.
// Build optimised: cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKESTROVA_SANITIZE=OFF
#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/tagged_text.h"
#include "unit/foundation/tagged_text_oracle.h"

namespace {

std::string Container(int records) {
  // Each record is preceded by CRLF and carries a 150-character description, one of 12 categories
  // and a version 1.x.3.
  std::string text = "<apps>";
  for (int i = 0; i < records; ++i) {
    text += "\r\n<app><id>" + std::to_string(i) + "</id><name>Application number " + std::to_string(i) +
            "</name><sname>app" + std::to_string(i) + "</sname><cat>" + std::to_string(i % 12) +
            "</cat><ver>1." + std::to_string(i % 97) + ".3</ver><desc>" + std::string(150, 'd') +
            "</desc><vercomplet>1.0</vercomplet></app>";
  }
  return text + "\r\n</apps>";
}

// Times a single call; the callers choose how many runs to make.
template <typename F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Fast(const std::string& apps, int expected) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    // The reader is built anew before each timed section, so every run starts from the full
    // container. Only the taking is timed.
    kestrova::TaggedText container(apps);
    // The count starts at zero in each run, so every run is checked against the expected number on
    // its own.
    int count = 0;
    best = std::min(best, Seconds([&] {
      std::string record;
      while (kestrova::TakeElement("app", container, record)) ++count;
    }));
    if (count != expected) std::fprintf(stderr, "reader took %d records, expected %d\n", count, expected);
  }
  return best;
}

double Reference(const std::string& apps, int expected) {
  // Works on a copy, so the caller's text is the same for the reader's runs. Only one run is made,
  // with no best-of.
  std::string container = apps;
  int count = 0;
  const double s = Seconds([&] {
    // The loop goes on while Take returns an empty text.
    std::string record;
    while (oracle::Take("app", container, record, true).empty()) ++count;
  });
  if (count != expected) std::fprintf(stderr, "reference took %d records, expected %d\n", count, expected);
  return s;
}

}  // namespace

int main() {
  const std::string small = Container(1000), large = Container(10000);
  std::printf("container sizes: %zu and %zu bytes (%.0f bytes per record)\n", small.size(), large.size(),
              large.size() / 10000.0);
  const double fastSmall = Fast(small, 1000), fastLarge = Fast(large, 10000);
  const double refSmall = Reference(small, 1000), refLarge = Reference(large, 10000);
  std::printf("reader:    %8.3f us/record at 1,000   %8.3f us/record at 10,000\n", fastSmall / 1000 * 1e6,
              fastLarge / 10000 * 1e6);
  std::printf("reference: %8.3f us/record at 1,000   %8.3f us/record at 10,000\n", refSmall / 1000 * 1e6,
              refLarge / 10000 * 1e6);
  // Above 1 means the reader is faster than the reference.
  std::printf("speed-up at 10,000 records (reference / reader): %.0fx\n", refLarge / fastLarge);
  // Near 1.00 means the cost per record does not grow with the container. For example, 1.50 would
  // mean it grows by half.
  std::printf("reader cost per record, 10,000 / 1,000: %.2f\n", (fastLarge / 10000) / (fastSmall / 1000));
  return 0;
}

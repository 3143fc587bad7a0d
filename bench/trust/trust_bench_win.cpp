// Time of one publisher check of a signed 5 MB program: WinVerifyTrust with its file digest, the signed
// digest and the key pin. Prints the fastest, median and slowest of the runs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "trust/publisher_check_win.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
  std::string path = "Z:" KESTROVA_BENCH_PAYLOAD;
  std::replace(path.begin(), path.end(), '/', '\\');
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes)) {
    std::printf("no payload at %s\n", path.c_str());
    return 1;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const kestrova::PublisherCheck check =
        kestrova::CheckPublisher(path, kestrova::CodeRole::kKit, kestrova::BuildPinnedKeys());
    QueryPerformanceCounter(&end);
    if (!check.trusted()) {
      std::printf("check failed: %s\n", kestrova::DescribePublisherCheck(check).c_str());
      return 1;
    }
    ms.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                 static_cast<double>(frequency.QuadPart));
  }
  std::sort(ms.begin(), ms.end());
  std::printf("publisher check, %lu bytes, %d runs: fastest %.1f ms, median %.1f ms, slowest %.1f ms\n",
              attributes.nFileSizeLow, runs, ms.front(), ms[ms.size() / 2], ms.back());
  return 0;
}

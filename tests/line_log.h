#pragma once
// A log file of whole lines, flushed at once, that test programs write and the test drivers read.

#include <cstdio>
#include <string>

namespace kestrova::test {

class LineLog {
 public:
  explicit LineLog(const char* path) : file_(std::fopen(path, "w")) {}
  ~LineLog() {
    if (file_) std::fclose(file_);
  }
  LineLog(const LineLog&) = delete;
  LineLog& operator=(const LineLog&) = delete;
  void Line(const std::string& text) {
    if (!file_) return;
    std::fprintf(file_, "%s\n", text.c_str());
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

}  // namespace kestrova::test

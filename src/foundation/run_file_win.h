#pragma once
// A file the elevated program writes for another program or reads back itself (the kit's input, the
// companion's data, an upload): made new under an unpredictable name in the data folder, written
// whole, and then held open with writing and deleting denied until the other side has it.

#include <windows.h>

#include <string>

#include "foundation/win_handle.h"

namespace kestrova {

class RunFile {
 public:
  // Throws std::runtime_error when there is no data folder or the file cannot be made, written in full
  // or held.
  RunFile(const std::string& extension, const std::string& contents);

  const std::string& path() const { return path_; }
  // Lets the file go; it stays where it is.
  void Release() { held_.reset(); }
  // Lets the file go and deletes it.
  void Discard();

 private:
  std::string path_;
  UniqueFile held_;
};

}  // namespace kestrova

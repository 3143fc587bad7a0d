/*
 * Names the fixed reference folder and appends record lines to per-program logs in it.
 */
#include "common/reference_folder_win.h"

#include <exception>

#include "foundation/environment_win.h"

namespace kestrova::tools {

std::string ReferenceFolder() { return "C:\\KestrovaReference"; }

void AppendRecord(std::string_view program, const RecordLine& line) noexcept {
  // Failures reported as std::exception are swallowed, so the record is simply lost.
  try {
    ForceDirectories(ReferenceFolder());
    AppendLine(ReferenceFolder() + "\\" + std::string(program) + ".log", line.str());
  } catch (const std::exception&) {
  }
}

}  // namespace kestrova::tools

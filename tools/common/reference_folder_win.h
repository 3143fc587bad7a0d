#pragma once
// The folder where the reference programs keep their records and find what a test lays down for them
// (the plug-in's rules, the kit's end marker): C:\KestrovaReference.

#include <string>
#include <string_view>

#include "common/record_log.h"

namespace kestrova::tools {

std::string ReferenceFolder();

// Appends the line to "<program>.log" in the reference folder, creating both when missing. A record
// that cannot be written is dropped: the program's own work goes on, and the test that reads the record
// finds it missing.
void AppendRecord(std::string_view program, const RecordLine& line) noexcept;

}  // namespace kestrova::tools

#pragma once
// The checks of downloaded code's file that come before its signature: the kind of image it is, and
// nothing hidden beside the signature.

#include <windows.h>

#include <optional>
#include <string>

#include "trust/pe_image.h"
#include "trust/publisher_verdict.h"

namespace kestrova {

// Why the file at `path` (read through `file` when that is an open handle) cannot serve as `role`;
// nothing when it may go on to the signature check.
std::optional<PublisherVerdict> ShapeRefusal(const std::string& path, HANDLE file, CodeRole role);

}  // namespace kestrova

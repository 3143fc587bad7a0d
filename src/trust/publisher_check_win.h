#pragma once
// The publisher check of downloaded code: an intact embedded Authenticode signature by a pinned key.

#include <windows.h>

#include <string>
#include <vector>

#include "trust/pe_image.h"
#include "trust/pinned_keys.h"
#include "trust/publisher_verdict.h"

namespace kestrova {

// Checks the file at `path` offline, after its shape (an image of the kind `role` names, nothing beside
// the signature): no user interface, no revocation look-up, no download of
// certificates. When `file` is an open handle (read access), the check reads through it (moving its file
// position), so a file held with writing denied from here until it is loaded or started is checked as it
// will be used.
PublisherCheck CheckPublisher(const std::string& path, CodeRole role, const std::vector<KeyPin>& pinned,
                              HANDLE file = INVALID_HANDLE_VALUE);

}  // namespace kestrova

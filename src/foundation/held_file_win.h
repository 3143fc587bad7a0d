#pragma once
// Files that are checked before they are used (downloaded code): held open with writing and deleting
// denied to others, so that what was checked through the handle is what gets loaded or started.

#include <windows.h>

#include <string>

#include "foundation/win_handle.h"

namespace kestrova {

// Opens an existing file for reading; others may read it but neither write nor delete it while the
// handle stays open. An empty handle when it cannot be opened so.
UniqueFile OpenHeld(const std::string& path);

// True when `path` names the file held as `file`: the system's final path of the handle (links and
// junctions resolved) equals the path, letter case and the "\\?\" prefix aside. Checked before a
// held file is loaded or started by its name, which the system looks up again.
bool HeldAt(HANDLE file, const std::string& path);

// True when both handles are open on the same file (volume and file index).
bool SameFile(HANDLE a, HANDLE b);

// A second handle on the held file, keeping it held as long as either is open; empty on failure.
UniqueFile DuplicateHeld(HANDLE file);

// The whole file, read through `file` from its start; empty when it cannot be read.
std::string ReadWhole(HANDLE file);

}  // namespace kestrova

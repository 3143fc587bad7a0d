#pragma once
// The program's protected data folder: "%ProgramData%\Tarnwell Labs\Kestrova\<user SID>", created,
// checked and mended by the rules of data_folder.h. It holds the plug-in, the kit, the caches and the
// run files; nothing the elevated program writes, reads back or runs lives anywhere a user can change.

#include <string>

#include "foundation/data_folder.h"

namespace kestrova {

// The folder, prepared on first use (the program does that at start, before any window) and kept for
// the process. Empty when it cannot be made or trusted (the reason is logged): the program then does
// without the plug-in, the kit and the caches.
std::string DataFolder();

// One preparation as DataFolder makes it, for the user `userSid` below `programData`: creates what is
// missing, refuses what cannot be trusted, mends drifted access rules. The folder, or empty.
std::string PrepareDataFolder(const std::string& programData, const std::string& userSid);

// What the system says of one folder, read through a handle that does not follow a reparse point.
FolderFacts ReadFolderFacts(const std::string& path);

// The SID ("S-1-...") of the user this process runs for; empty when it cannot be read.
std::string TokenUserSid();

}  // namespace kestrova

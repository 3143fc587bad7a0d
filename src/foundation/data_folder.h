#pragma once
// The rules for the program's data folder. The program runs elevated, so what it writes, reads back or
// runs must sit where no standard user can change anything: one folder per user below the machine's
// program-data folder, "Tarnwell Labs\Kestrova\<user SID>", owned by the administrators, in the full
// control of the system and the administrators, readable by the user, inheriting nothing. These rules
// judge what was read from the system; data_folder_win.cpp reads, creates and mends.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

inline constexpr char kSystemSid[] = "S-1-5-18";
inline constexpr char kAdministratorsSid[] = "S-1-5-32-544";

// The folders from the program-data folder down, outermost first: "Tarnwell Labs", "Kestrova" and the
// user's own folder, named after the user's SID.
std::vector<std::string> DataFolderLevels(const std::string& programData, const std::string& userSid);

// Security descriptors in the system's descriptor language. The user's folder: owner Administrators;
// the system and the administrators in full control, the user reading; nothing inherited.
std::string UserFolderSecurity(const std::string& userSid);
// Its access rules alone, as the system gives them back when they are as set.
std::string UserFolderAccessRules(const std::string& userSid);
// The two folders above it when the program creates them: the same, with every user reading (each
// user's program finds its own folder there).
std::string ParentFolderSecurity();

// What was read of one folder.
struct FolderFacts {
  bool exists = false;
  bool reparsePoint = false;  // a junction, mount point or link: its contents can be anywhere
  std::string ownerSid;       // "S-1-..."
  std::string accessRules;    // "D:...", as the system gives them back
};

enum class DataFolderStep {
  kUse,     // as it should be
  kMend,    // sound, but its access rules have drifted: set them again, then use it
  kCreate,  // `level` and all below it are missing: create them, then read again
  kRefuse,  // `level` cannot be trusted: the program goes on without its data folder
};

struct DataFolderVerdict {
  DataFolderStep step = DataFolderStep::kRefuse;
  size_t level = 0;    // the level created from or refused
  std::string reason;  // for the log, when refused
};

// `levels` as read, outermost first, the user's folder last. A folder is trusted when it is no reparse
// point and its owner is the system, the administrators, or the owner of the program-data folder itself
// (`programDataOwner`: who owns that folder controls everything below it anyway).
DataFolderVerdict JudgeDataFolder(const std::vector<FolderFacts>& levels, const std::string& programDataOwner,
                                  const std::string& userSid);

// The path the system reports for an open file (GetFinalPathNameByHandle) without its "\\?\" prefix,
// "\\?\UNC\server" given back as "\\server".
std::u16string WithoutLongPathPrefix(std::u16string_view finalPath);

// A run file's name: the 16 random bytes as 32 upper-case hexadecimal digits, then the extension.
std::string RunFileName(const std::array<uint8_t, 16>& random, const std::string& extension);

}  // namespace kestrova

/*
 * Reads, creates and mends the protected data folder on the system, using the rules in
 * data_folder.h. DataFolder runs the preparation once and caches the result. PrepareDataFolder
 * reads each level through a handle that does not follow reparse points, asks JudgeDataFolder what
 * to do, and then uses the folder, mends its access rules, refuses it, or creates the missing
 * levels and judges again.
 */
#include "foundation/data_folder_win.h"

#include <windows.h>
// After <windows.h>, which they need.
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include "foundation/debug_log.h"
#include "foundation/win_handle.h"

namespace kestrova {

namespace {

// The machine's program-data folder, from the system's own record: the environment is the user's.
std::string ProgramDataFolder() {
  char buffer[MAX_PATH] = {};
  // On failure the result is empty, and PrepareDataFolderOnce then does without the folder.
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return buffer;
}

std::string SidText(PSID sid) {
  char* text = nullptr;
  if (!sid || !ConvertSidToStringSidA(sid, &text)) return {};
  // The std::string returned is built from `text` before `owned` is destroyed at the end of the
  // function.
  const UniqueLocal owned(text);
  return text;
}

// The folder itself, never what a reparse point leads to.
UniqueFile OpenFolder(const std::string& path, DWORD access) {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all. The sharing flags keep this
  // handle from blocking other users of the folder.
  return UniqueFile(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Asked of the handle and of the name: some systems (Wine) follow a link even when asked not to, and
// only the name's attributes tell. A folder whose attributes cannot be read counts as one: it is not used.
bool IsReparsePoint(const std::string& path, HANDLE folder) {
  BY_HANDLE_FILE_INFORMATION info{};
  const DWORD named = GetFileAttributesA(path.c_str());
  // Any one failed read or reparse bit is enough to treat the folder as a reparse point.
  return !GetFileInformationByHandle(folder, &info) ||
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || named == INVALID_FILE_ATTRIBUTES ||
         (named & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CreateFolder(const std::string& path, const std::string& security) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(security.c_str(), SDDL_REVISION_1, &descriptor,
                                                            nullptr))
    return false;
  const UniqueLocal owned(descriptor);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // ERROR_ALREADY_EXISTS counts as success, and the existing folder keeps whatever security it
  // has. The next reading judges it.
  return CreateDirectoryA(path.c_str(), &attributes) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool SetAccessRules(const std::string& path, const std::string& userSid) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(UserFolderSecurity(userSid).c_str(),
                                                            SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  const UniqueLocal owned(descriptor);
  BOOL present = FALSE, defaulted = FALSE;
  PACL rules = nullptr;
  // Only the access rules of the built descriptor are applied; the owner argument below is
  // nullptr.
  if (!GetSecurityDescriptorDacl(descriptor, &present, &rules, &defaulted) || !present) return false;
  const UniqueFile folder = OpenFolder(path, READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES);
  // The reparse check is repeated on the handle that will be written through, not relied on from
  // the earlier reading.
  if (!folder || IsReparsePoint(path, folder.get())) return false;
  // PROTECTED_DACL_SECURITY_INFORMATION stops inherited rules from being merged into the new ones.
  return SetSecurityInfo(folder.get(), SE_FILE_OBJECT,
                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                         rules, nullptr) == ERROR_SUCCESS;
}

std::string PrepareDataFolderOnce() {
  const std::string programData = ProgramDataFolder(), userSid = TokenUserSid();
  if (programData.empty() || userSid.empty()) {
    DebugLog("Data folder not used: the program-data folder or the user cannot be named");
    return {};
  }
  return PrepareDataFolder(programData, userSid);
}

}  // namespace

std::string TokenUserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const UniqueKernelHandle token(raw);
  DWORD size = 0;
  // This first call only learns the needed size; it fails by design and fills in `size`.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

FolderFacts ReadFolderFacts(const std::string& path) {
  FolderFacts facts;
  const UniqueFile folder = OpenFolder(path, READ_CONTROL | FILE_READ_ATTRIBUTES);
  if (!folder) {
    const DWORD error = GetLastError();
    // Only a folder that is surely not there is created; one that cannot be opened is not trusted.
    facts.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    return facts;
  }
  facts.exists = true;
  facts.reparsePoint = IsReparsePoint(path, folder.get());
  PSID owner = nullptr;
  PACL rules = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // If this fails, ownerSid stays empty, and JudgeDataFolder refuses the folder as "owned by
  // nobody known".
  if (GetSecurityInfo(folder.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                      &owner, nullptr, &rules, nullptr, &descriptor) != ERROR_SUCCESS)
    return facts;
  const UniqueLocal owned(descriptor);
  facts.ownerSid = SidText(owner);
  char* text = nullptr;
  // Only the access rules are asked for, so the text starts with "D:" as WithoutInheritanceMarks
  // expects.
  if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                           DACL_SECURITY_INFORMATION, &text, nullptr)) {
    const UniqueLocal ownedText(text);
    facts.accessRules = text;
  }
  return facts;
}

std::string PrepareDataFolder(const std::string& programData, const std::string& userSid) {
  const std::vector<std::string> levels = DataFolderLevels(programData, userSid);
  // If the owner of the program-data folder cannot be read, it comes back empty, and only the
  // system and the administrators count as trusted owners.
  const std::string programDataOwner = ReadFolderFacts(programData).ownerSid;
  // Creating ends with a fresh reading; the second round finds the folders made or refuses them.
  for (int round = 0; round < 2; ++round) {
    std::vector<FolderFacts> facts;
    for (const std::string& level : levels) facts.push_back(ReadFolderFacts(level));
    const DataFolderVerdict verdict = JudgeDataFolder(facts, programDataOwner, userSid);
    switch (verdict.step) {
      case DataFolderStep::kUse:
        return levels.back();
      case DataFolderStep::kMend:
        if (SetAccessRules(levels.back(), userSid)) {
          DebugLog("Data folder access rules mended: " + levels.back());
          return levels.back();
        }
        DebugLog("Data folder not used: its access rules cannot be mended: " + levels.back());
        return {};
      case DataFolderStep::kCreate:
        // Creation starts at the first missing level. Only the last level, the user's folder, gets
        // the user's security; the others get the parent security.
        for (size_t i = verdict.level; i < levels.size(); ++i) {
          const bool own = i + 1 == levels.size();
          if (!CreateFolder(levels[i], own ? UserFolderSecurity(userSid) : ParentFolderSecurity())) {
            DebugLog("Data folder not used: cannot create " + levels[i]);
            return {};
          }
        }
        // The loop goes on to a second round, which reads every level again. A second kCreate
        // falls through to the final log line.
        break;
      case DataFolderStep::kRefuse:
        DebugLog("Data folder not used: " + levels[verdict.level] + ": " + verdict.reason);
        return {};
    }
  }
  DebugLog("Data folder not used: it did not appear as created: " + levels.back());
  return {};
}

std::string DataFolder() {
  // An empty result is cached as well, so a failed preparation is not retried within the process.
  static const std::string folder = PrepareDataFolderOnce();
  return folder;
}

}  // namespace kestrova

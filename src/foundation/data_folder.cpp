/*
 * Builds the folder paths and descriptor strings that data_folder_win.cpp applies, and decides
 * what to do with the facts it reads back. JudgeDataFolder walks the levels outermost first and
 * stops at the first one that is missing or not trusted. Only the user's folder has its access
 * rules compared, after WithoutInheritanceMarks strips the flags the system adds.
 */
#include "foundation/data_folder.h"

namespace kestrova {

namespace {

// This rule set is shared by the user's folder and its parents; each one adds a single reading
// rule for its own readers.
constexpr char kProtectedRules[] = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

bool IsTrustedOwner(const std::string& owner, const std::string& programDataOwner) {
  // An empty owner, which comes from a failed read, never matches, even when programDataOwner is
  // also empty.
  return owner == kSystemSid || owner == kAdministratorsSid || (!owner.empty() && owner == programDataOwner);
}

// The rules with their flags reduced to the one that counts here, "P" (protected): the system adds
// "AI" (auto-inherited) and "AR" as it pleases when it writes rules back.
std::string WithoutInheritanceMarks(const std::string& rules) {
  // Only the flags between "D:" and the first "(" are rewritten. Example: "D:PAI(A;...)" becomes
  // "D:P(A;...)" and "D:AI(A;...)" becomes "D:(A;...)". Text that does not start with "D:" or has
  // no "(" is returned unchanged.
  const size_t first = rules.find('(');
  if (rules.rfind("D:", 0) != 0 || first == std::string::npos) return rules;
  const bool isProtected = rules.substr(2, first - 2).find('P') != std::string::npos;
  return std::string("D:") + (isProtected ? "P" : "") + rules.substr(first);
}

}  // namespace

std::vector<std::string> DataFolderLevels(const std::string& programData, const std::string& userSid) {
  std::string base = programData;
  // One trailing backslash is dropped, so paths given with or without it produce the same levels.
  if (!base.empty() && base.back() == '\\') base.pop_back();
  const std::string vendor = base + "\\Tarnwell Labs";
  const std::string product = vendor + "\\Kestrova";
  return {vendor, product, product + "\\" + userSid};
}

std::string UserFolderAccessRules(const std::string& userSid) {
  return std::string(kProtectedRules) + "(A;OICI;FR;;;" + userSid + ")";
}

std::string UserFolderSecurity(const std::string& userSid) { return "O:BA" + UserFolderAccessRules(userSid); }

std::string ParentFolderSecurity() { return std::string("O:BA") + kProtectedRules + "(A;OICI;FR;;;BU)"; }

DataFolderVerdict JudgeDataFolder(const std::vector<FolderFacts>& levels, const std::string& programDataOwner,
                                  const std::string& userSid) {
  // The checks run outermost first, so a missing parent gives kCreate at its own index, and deeper
  // levels are never examined.
  for (size_t i = 0; i < levels.size(); ++i) {
    const FolderFacts& level = levels[i];
    if (!level.exists) return {DataFolderStep::kCreate, i, {}};
    if (level.reparsePoint) return {DataFolderStep::kRefuse, i, "it is a reparse point"};
    if (!IsTrustedOwner(level.ownerSid, programDataOwner))
      return {DataFolderStep::kRefuse, i,
              "it is owned by " + (level.ownerSid.empty() ? "nobody known" : level.ownerSid)};
  }
  // This is reached only when the loop did not run, because every non-empty list either returns
  // inside the loop or has a last element.
  if (levels.empty()) return {DataFolderStep::kRefuse, 0, "no folder to judge"};
  // Parents are judged only by owner and reparse point. The user's folder must also match its
  // expected rules exactly.
  if (WithoutInheritanceMarks(levels.back().accessRules) != UserFolderAccessRules(userSid))
    return {DataFolderStep::kMend, levels.size() - 1, {}};
  return {DataFolderStep::kUse, levels.size() - 1, {}};
}

std::u16string WithoutLongPathPrefix(std::u16string_view finalPath) {
  constexpr std::u16string_view kUnc = u"\\\\?\\UNC\\", kLong = u"\\\\?\\";
  // Example: "\\?\UNC\srv\share\x" becomes "\\srv\share\x", and "\\?\C:\x" becomes "C:\x". The UNC
  // form is tested first because it also starts with the shorter prefix.
  if (finalPath.substr(0, kUnc.size()) == kUnc)
    return u"\\\\" + std::u16string(finalPath.substr(kUnc.size()));
  if (finalPath.substr(0, kLong.size()) == kLong) return std::u16string(finalPath.substr(kLong.size()));
  return std::u16string(finalPath);
}

std::string RunFileName(const std::array<uint8_t, 16>& random, const std::string& extension) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name;
  for (const uint8_t byte : random) {
    // Each byte gives its high nibble and then its low nibble, so byte 0x3A yields "3A".
    name.push_back(kDigits[byte >> 4]);
    name.push_back(kDigits[byte & 15]);
  }
  return name + extension;
}

}  // namespace kestrova

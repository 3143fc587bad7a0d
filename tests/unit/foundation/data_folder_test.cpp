/*
 * Tests the checks on the per-user data folder: its three path levels under the program-data
 * folder, and the security descriptors used for it. It also tests JudgeDataFolder's verdict on
 * what was read of each level, plus two helpers for paths and run file names. A verdict names a
 * step (use, create, mend or refuse) and the level it applies to, with a reason only on refusal.
 */
#include "foundation/data_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr char kUser[] = "S-1-5-21-1-2-3-1001";
constexpr char kOtherUser[] = "S-1-5-21-1-2-3-1002";

// A level as it should be: present, not a reparse point, owned by owner and carrying the user
// folder's access rules.
FolderFacts Sound(const std::string& owner = kAdministratorsSid) {
  return {true, false, owner, UserFolderAccessRules(kUser)};
}

TEST(DataFolder, LevelsBelowTheProgramDataFolder) {
  const std::vector<std::string> expected = {
      "C:\\ProgramData\\Tarnwell Labs", "C:\\ProgramData\\Tarnwell Labs\\Kestrova",
      std::string("C:\\ProgramData\\Tarnwell Labs\\Kestrova\\") + kUser};
  EXPECT_EQ(DataFolderLevels("C:\\ProgramData", kUser), expected);
  // A trailing backslash on the base gives the same three levels.
  EXPECT_EQ(DataFolderLevels("C:\\ProgramData\\", kUser), expected);
}

TEST(DataFolder, DescriptorsProtectTheFolderAndLetTheUserRead) {
  // The strings are SDDL. The owner is built-in administrators, and a protected DACL gives system
  // and administrators full access. The user folder gives the user read access, while the parent
  // gives built-in users read access.
  EXPECT_EQ(UserFolderSecurity(kUser),
            std::string("O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FR;;;") + kUser + ")");
  // Dropping the first four characters, the owner part "O:BA", leaves only the DACL.
  EXPECT_EQ(UserFolderAccessRules(kUser), UserFolderSecurity(kUser).substr(4));
  EXPECT_EQ(ParentFolderSecurity(), "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FR;;;BU)");
}

// What is read of the three levels ("Tarnwell Labs", "Kestrova", the user's folder) and what is done.
TEST(DataFolder, Verdicts) {
  const FolderFacts missing{};
  FolderFacts reparse = Sound();
  reparse.reparsePoint = true;
  FolderFacts drifted = Sound();
  drifted.accessRules = std::string("D:AI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;") + kUser + ")";
  FolderFacts inherited = Sound();  // the rules as set, but no longer protected from the parent's
  inherited.accessRules = std::string("D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FR;;;") + kUser + ")";
  FolderFacts writtenBack = Sound();  // the system marks rules it wrote itself as auto-inherited
  writtenBack.accessRules = std::string("D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FR;;;") + kUser + ")";
  FolderFacts unreadable{true, false, "", ""};  // exists, but its owner could not be read
  struct Case {
    const char* what;
    std::vector<FolderFacts> levels;
    std::string programDataOwner;
    DataFolderStep step;
    size_t level;
  };
  // Levels are judged from the top, and the first problem decides. A reparse point or a disallowed
  // or unreadable owner refuses at its level, and a missing level is created from there. Differing
  // rules on the user's folder are mended, but the owner check comes first, so drifted rules under
  // the user's ownership refuse. PAI flags are accepted, a DACL without P is mended, and an empty
  // list refuses at level 0.
  const std::vector<Case> cases = {
      {"clean", {Sound(), Sound(kSystemSid), Sound()}, kSystemSid, DataFolderStep::kUse, 2},
      {"rules written back by the system",
       {Sound(), Sound(), writtenBack},
       kSystemSid,
       DataFolderStep::kUse,
       2},
      {"first start", {missing, missing, missing}, kSystemSid, DataFolderStep::kCreate, 0},
      {"another user's folder beside it",
       {Sound(), Sound(), missing},
       kSystemSid,
       DataFolderStep::kCreate,
       2},
      {"reparse point on top", {reparse, Sound(), Sound()}, kSystemSid, DataFolderStep::kRefuse, 0},
      {"reparse point in the middle", {Sound(), reparse, missing}, kSystemSid, DataFolderStep::kRefuse, 1},
      {"the user's folder a reparse point",
       {Sound(), Sound(), reparse},
       kSystemSid,
       DataFolderStep::kRefuse,
       2},
      {"parent made by the user", {Sound(kUser), Sound(), Sound()}, kSystemSid, DataFolderStep::kRefuse, 0},
      {"parent made by another user",
       {Sound(), Sound(kOtherUser), missing},
       kSystemSid,
       DataFolderStep::kRefuse,
       1},
      {"own folder made by the user",
       {Sound(), Sound(), Sound(kUser)},
       kSystemSid,
       DataFolderStep::kRefuse,
       2},
      {"owner unreadable", {Sound(), unreadable, Sound()}, kSystemSid, DataFolderStep::kRefuse, 1},
      {"rules drifted", {Sound(), Sound(), drifted}, kSystemSid, DataFolderStep::kMend, 2},
      {"rules no longer protected", {Sound(), Sound(), inherited}, kSystemSid, DataFolderStep::kMend, 2},
      {"drifted and foreign",
       {Sound(), Sound(),
        [&] {
          FolderFacts f = drifted;
          f.ownerSid = kUser;
          return f;
        }()},
       kSystemSid,
       DataFolderStep::kRefuse,
       2},
      // Who owns the program-data folder controls all below it: the same owner below adds nothing.
      {"owner of the program-data folder",
       {Sound(kUser), Sound(kUser), Sound(kUser)},
       kUser,
       DataFolderStep::kUse,
       2},
      {"nothing to judge", {}, kSystemSid, DataFolderStep::kRefuse, 0},
  };
  for (const Case& c : cases) {
    const DataFolderVerdict verdict = JudgeDataFolder(c.levels, c.programDataOwner, kUser);
    EXPECT_EQ(verdict.step, c.step) << c.what;
    EXPECT_EQ(verdict.level, c.level) << c.what;
    EXPECT_EQ(verdict.reason.empty(), c.step != DataFolderStep::kRefuse) << c.what;
  }
  // A refusal's reason names the cause; for an owner it includes the owner's SID.
  EXPECT_EQ(JudgeDataFolder({reparse, Sound(), Sound()}, kSystemSid, kUser).reason, "it is a reparse point");
  EXPECT_EQ(JudgeDataFolder({Sound(kUser), Sound(), Sound()}, kSystemSid, kUser).reason,
            std::string("it is owned by ") + kUser);
}

TEST(DataFolder, FinalPathsWithoutTheirPrefix) {
  EXPECT_EQ(WithoutLongPathPrefix(u"\\\\?\\C:\\ProgramData\\a.dll"), u"C:\\ProgramData\\a.dll");
  EXPECT_EQ(WithoutLongPathPrefix(u"\\\\?\\UNC\\server\\share\\a.dll"), u"\\\\server\\share\\a.dll");
  EXPECT_EQ(WithoutLongPathPrefix(u"C:\\a.dll"), u"C:\\a.dll");
  EXPECT_EQ(WithoutLongPathPrefix(u"\\\\?"), u"\\\\?");
}

TEST(DataFolder, RunFileNamesAreTheRandomBytesInHexadecimal) {
  std::array<uint8_t, 16> bytes{};
  // Byte i is i*17+10, so the first bytes 10, 27, 44 read 0A, 1B, 2C: two uppercase hex digits per
  // byte, 32 in all, then the extension.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 17 + 10);
  EXPECT_EQ(RunFileName(bytes, ".xml"), "0A1B2C3D4E5F708192A3B4C5D6E7F809.xml");
  bytes.fill(0xFF);
  EXPECT_EQ(RunFileName(bytes, ".tmp"), std::string(32, 'F') + ".tmp");
}

}  // namespace
}  // namespace kestrova

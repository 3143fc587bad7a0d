// The protected data folder and the run files in it. Wine keeps no owners or access rules (it reports
// the user as the owner of everything and rules made from the Unix mode), so the rules that judge them
// are tested natively (tests/unit/foundation/data_folder_test.cpp); here: where the folder is, that it
// is made and found again, that reparse points at each level are refused (host links, which Wine shows
// as reparse points), and how run files are made and held.
#include "foundation/data_folder_win.h"

#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, which it needs.
#include <sddl.h>
#include <shlobj.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "foundation/held_file_win.h"
#include "foundation/run_file_win.h"
#include "foundation/text.h"
#include "foundation/win_handle.h"
#include "win/host_path.h"

namespace kestrova {
namespace {

constexpr char kTestUser[] = "S-1-5-21-1-2-3-1001";

std::string ReparseWorld() { return test::WindowsPath(KESTROVA_REPARSE_WORLD); }

bool WriteDenied(const std::string& path) {
  const UniqueFile writer(CreateFileA(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  return !writer && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Removes the (empty) data folder levels below `base`, and `base`.
void RemoveLevels(const std::string& base) {
  const std::vector<std::string> levels = DataFolderLevels(base, kTestUser);
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) RemoveDirectoryA(level->c_str());
  RemoveDirectoryA(base.c_str());
}

TEST(DataFolder, IsTheUsersOwnBelowTheProgramDataFolder) {
  char programData[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, programData)));
  const std::string user = TokenUserSid();
  ASSERT_EQ(user.rfind("S-1-5-", 0), 0u) << user;
  EXPECT_EQ(DataFolder(), std::string(programData) + "\\Tarnwell Labs\\Kestrova\\" + user);
  const FolderFacts facts = ReadFolderFacts(DataFolder());
  EXPECT_TRUE(facts.exists);
  EXPECT_FALSE(facts.reparsePoint);
  EXPECT_FALSE(facts.ownerSid.empty());
  EXPECT_EQ(facts.accessRules.rfind("D:", 0), 0u) << facts.accessRules;
}

// Wine keeps no descriptors on files, so what the folders are made with is read back from the descriptor
// the system builds of our text: owner Administrators, protected rules, the user reading.
TEST(DataFolder, DescriptorsTheSystemBuildsFromTheRules) {
  for (const std::string& text : {UserFolderSecurity(kTestUser), ParentFolderSecurity()}) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr))
        << text;
    const UniqueLocal owned(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << text;
    char* back = nullptr;
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorA(
        descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &back, nullptr));
    const UniqueLocal ownedBack(back);
    EXPECT_EQ(std::string(back), text);
  }
}

TEST(DataFolder, MadeWhereMissingAndFoundAgain) {
  const std::string base = "C:\\kestrova_data_folder_test";
  RemoveLevels(base);
  ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr));
  const std::string expected = base + "\\Tarnwell Labs\\Kestrova\\" + kTestUser;
  EXPECT_FALSE(ReadFolderFacts(expected).exists);
  EXPECT_EQ(PrepareDataFolder(base, kTestUser), expected);
  EXPECT_TRUE(DirectoryExists(expected));
  EXPECT_EQ(PrepareDataFolder(base, kTestUser), expected);
  RemoveLevels(base);
}

// The build lays out one world per level, that level a host link to "elsewhere" of the same world.
TEST(DataFolder, ReparsePointAtAnyLevelIsRefusedAndNothingIsMadeThroughIt) {
  for (const char* level : {"top", "middle", "own"}) {
    const std::string base = ReparseWorld() + "\\" + level;
    ASSERT_TRUE(DirectoryExists(base + "\\elsewhere")) << base;
    EXPECT_EQ(PrepareDataFolder(base, kTestUser), "") << level;
    EXPECT_FALSE(DirectoryExists(base + "\\elsewhere\\Kestrova")) << level;
    EXPECT_FALSE(DirectoryExists(base + "\\elsewhere\\" + kTestUser)) << level;
  }
  EXPECT_TRUE(ReadFolderFacts(ReparseWorld() + "\\top\\Tarnwell Labs").reparsePoint);
  EXPECT_FALSE(ReadFolderFacts(ReparseWorld() + "\\top\\elsewhere").reparsePoint);
}

TEST(RunFile, MadeNewUnderARandomNameAndHeldAgainstWritersUntilLetGo) {
  std::set<std::string> names;
  const std::string folder = DataFolder() + "\\";
  for (int i = 0; i < 20; ++i) {
    RunFile file(".xml", "contents");
    ASSERT_EQ(file.path().rfind(folder, 0), 0u) << file.path();
    EXPECT_EQ(file.path().find_first_not_of("0123456789ABCDEF", folder.size()), folder.size() + 32)
        << file.path();
    EXPECT_EQ(file.path().substr(folder.size() + 32), ".xml");
    names.insert(file.path());
    file.Discard();
    EXPECT_FALSE(FileExists(file.path()));
  }
  EXPECT_EQ(names.size(), 20u);

  RunFile held(".tmp", std::string("a\0b", 3));
  EXPECT_EQ(ReadTextFile(held.path()), std::string("a\0b", 3));  // the program it is for may read it
  EXPECT_TRUE(WriteDenied(held.path()));
  EXPECT_FALSE(DeleteFileA(held.path().c_str()));
  EXPECT_FALSE(MoveFileA(held.path().c_str(), (held.path() + ".moved").c_str()));
  held.Release();
  EXPECT_FALSE(WriteDenied(held.path()));
  held.Discard();
  EXPECT_FALSE(FileExists(held.path()));
}

// The name must lead to the file held: letter case aside, a name through a link (a folder swapped for a
// junction after the checks) leads elsewhere and is refused.
TEST(HeldFile, NameMustLeadToTheFileHeld) {
  const std::string real = ReparseWorld() + "\\files\\real\\plugin.dll";
  const std::string linked = ReparseWorld() + "\\files\\swapped\\plugin.dll";
  ASSERT_TRUE(FileExists(real));
  const UniqueFile file = OpenHeld(real);
  ASSERT_TRUE(file);
  EXPECT_TRUE(HeldAt(file.get(), real));
  EXPECT_TRUE(HeldAt(file.get(), UpperAscii(real)));
  EXPECT_FALSE(HeldAt(file.get(), linked));
  EXPECT_FALSE(HeldAt(file.get(), real + ".other"));
  const UniqueFile throughLink = OpenHeld(linked);
  ASSERT_TRUE(throughLink);
  EXPECT_FALSE(HeldAt(throughLink.get(), linked));
  EXPECT_TRUE(HeldAt(throughLink.get(), real));
}

}  // namespace
}  // namespace kestrova

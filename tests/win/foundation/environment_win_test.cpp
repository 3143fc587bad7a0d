#include "foundation/environment_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <stdexcept>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "net/endpoints_win.h"
#include "win/child_process_win.h"

namespace kestrova {
namespace {

// A scratch file of the tests in the system's temporary folder.
std::string ScratchPath(const std::string& name) {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  return temp + name;
}

TEST(Environment, Identity) {
  // This prefix is 64-bit Windows 7 seen from a 32-bit program.
  EXPECT_TRUE(IsRunningUnder64BitEmulation());
  const std::string so = WindowsName();
  EXPECT_EQ(so.rfind("Windows 7", 0), 0u) << so;
  EXPECT_EQ(so.substr(so.size() - 9), " [64 bit]");
  EXPECT_FALSE(ComputerName().empty());
  const std::string user = UserName();
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(user, NormaliseBlanks(user));
}

TEST(Environment, TextFiles) {
  const std::string path = ScratchPath("kestrova_text_test.txt");
  WriteTextFile(path, std::string("a\0b", 3));
  AppendLine(path, "line");
  EXPECT_EQ(ReadTextFile(path), std::string("a\0bline\r\n", 9));
  DeleteFileA(path.c_str());
  EXPECT_EQ(ReadTextFile(path), "");
  EXPECT_THROW(WriteTextFile("Q:\\no\\such\\folder\\f.txt", "x"), std::runtime_error);
}

TEST(Environment, LanguageFolderComesFromTheMachineKey) {
  EXPECT_EQ(LanguageFolder(), ExecutableFolder());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarnwell Labs\\Kestrova Updater", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0);
  EXPECT_EQ(LanguageFolder(), "");  // the key without the value
  RegSetValueExA(key, "language_folder", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\lng\\"), 8);
  EXPECT_EQ(LanguageFolder(), "C:\\lng");
  RegCloseKey(key);
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Tarnwell Labs\\Kestrova Updater");
}

TEST(Environment, RunIdentifierIsKeptForTheProcess) {
  const std::string ses = RunIdentifier();
  ASSERT_GE(ses.size(), 12u);
  EXPECT_EQ(ses.substr(0, 2), "#@");
  EXPECT_EQ(ses.find_first_not_of("0123456789ABCDEF", 2), 10u);
  EXPECT_EQ(ses.substr(10, 2), "@#");
  EXPECT_EQ(ses.substr(12), ExecutablePath() + " " + FirstParam());
  EXPECT_EQ(RunIdentifier(), ses);
}

// A child writes its run identifier into the file that KESTROVA_RUN_ID_FILE names.
TEST(RunIdentifierChild, Writes) {
  const std::string file = test::EnvironmentValue("KESTROVA_RUN_ID_FILE");
  if (file.empty()) GTEST_SKIP();
  WriteTextFile(file, RunIdentifier());
}

// Each process draws its own number, over the whole 32 bits: among 32 runs every bit turns up set and clear
// (a run-time generator of 15 bits drawn twice never sets bits 15 and 31).
TEST(Environment, EachRunDrawsItsOwnFull32BitNumber) {
  const std::string file = ScratchPath("kestrova_run_id.txt");
  std::set<std::string> seen;
  uint32_t anySet = 0, allSet = 0xFFFFFFFFu;
  for (int run = 0; run < 32; ++run) {
    DeleteFileA(file.c_str());
    ASSERT_NE(test::RunThisProgram("RunIdentifierChild.*", "KESTROVA_RUN_ID_FILE", file), 0u);
    const std::string ses = ReadTextFile(file);
    ASSERT_EQ(ses.find_first_not_of("0123456789ABCDEF", 2), 10u) << ses;
    const uint32_t number = static_cast<uint32_t>(std::stoul(ses.substr(2, 8), nullptr, 16));
    anySet |= number;
    allSet &= number;
    seen.insert(ses);
  }
  DeleteFileA(file.c_str());
  EXPECT_EQ(seen.size(), 32u);
  EXPECT_EQ(anySet, 0xFFFFFFFFu);
  EXPECT_EQ(allSet, 0u);
}

// The log is switched on by the marker file at start, so each case runs in a child process.
DWORD RunChild(const std::string& message) {
  return test::RunThisProgram("DebugLogChild.*", "KESTROVA_LOG_CHILD", message);
}

TEST(DebugLogChild, Writes) {
  const std::string message = test::EnvironmentValue("KESTROVA_LOG_CHILD");
  if (message.empty()) GTEST_SKIP();
  DebugLog(message);
  DebugLog("");
}

TEST(DebugLog, OnlyWithTheMarkerPresentAtStart) {
  DeleteFileA(kDebugLogPath);
  DeleteFileA(kDebugMarkerPath);
  RunChild("silent");
  EXPECT_FALSE(FileExists(kDebugLogPath));

  WriteTextFile(kDebugMarkerPath, "");
  const DWORD pid = RunChild("Start LoadAppsIntern");
  DeleteFileA(kDebugMarkerPath);
  const std::string log = ReadTextFile(kDebugLogPath);
  DeleteFileA(kDebugLogPath);
  ASSERT_NE(pid, 0u);
  const std::string tail = " - pid =" + std::to_string(pid) + " - Start LoadAppsIntern\r\n";
  const size_t at = log.find(tail);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_GT(at, 5u);  // the date and time come first
  // An empty message still makes a line that ends in " - ".
  const std::string empty = " - pid =" + std::to_string(pid) + " - \r\n";
  ASSERT_GE(log.size(), empty.size());
  EXPECT_EQ(log.substr(log.size() - empty.size()), empty);
}

}  // namespace
}  // namespace kestrova

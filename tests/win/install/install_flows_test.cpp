// Install runs against the reference server: the request, the kit's download or reuse, its start with
// its input, the supervision of its process, the update check that follows, and every way a run ends
// without starting the kit.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/md5_win.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/data_folder_win.h"
#include "foundation/date_time.h"
#include "foundation/environment_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "install/install_flows_win.h"
#include "install/install_selection.h"
#include "install/install_state.h"
#include "net/endpoints_win.h"
#include "win/active_language.h"
#include "win/catalogue/recording_window.h"
#include "win/install/install_fixture.h"

namespace kestrova {
namespace {

using namespace testing;  // NOLINT: the world's helpers

constexpr char kDownloadError[] = "message:1/4:Download error. Please try again later.";

TEST_F(InstallRun, UpdatesAndInstallsApplicationsThroughTheReferenceKit) {
  SetString(HKEY_LOCAL_MACHINE, kSampleEntry, "DisplayName", "Larchfield Browser", KEY_WOW64_32KEY);
  SetString(HKEY_LOCAL_MACHINE, kSampleEntry, "DisplayVersion", "47.0", KEY_WOW64_32KEY);
  LoadAppsIntern(true);
  AppPtr app = Find("101");
  ASSERT_TRUE(app && app->updateAvailable);
  const size_t pauses = PluginCallCount("PauseBlock"), resumes = PluginCallCount("ResumeBlock");
  app->selected = true;
  window.calls.clear();
  const double requested = NowDateTime();
  const int fetched = Requests("/files/kestrova_kit.exe");

  BInstallClick();
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));

  EXPECT_NE(LastRequest("/get-app.php")
                .find(R"("fields": [["app[]", "101"], ["ver", "3.4"], ["upd", "1"], ["ses", ")"),
            std::string::npos)
      << LastRequest("/get-app.php");
  const std::string kit = ReadTextFile(HostPath("KESTROVA_KIT_EXE"));
  const std::string digest = UpperAscii(StringMd5(kit));
  EXPECT_EQ(Requests("/files/kestrova_kit.exe"), fetched + 1);
  EXPECT_EQ(ReadTextFile(KitPath(digest)), kit);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, kDataKey, "lastkit"), digest);
  // The sample setup that the kit ran updated the application, and the closing check knows it.
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kSampleEntry, "DisplayVersion", KEY_WOW64_32KEY), "48.0.2");
  app = Find("101");
  ASSERT_TRUE(app);
  EXPECT_EQ(app->installedVersion, "48.0.2");
  EXPECT_FALSE(app->updateAvailable);
  EXPECT_EQ(Catalogue().updateCount, 0);
  EXPECT_NE(LastRequest("/update_check.php").find(R"("id": "101", "v": "y", "ver": {"0": "48.0.2"})"),
            std::string::npos);
  EXPECT_EQ(PluginCallCount("PauseBlock"), pauses + 1);
  EXPECT_EQ(PluginCallCount("ResumeBlock"), resumes + 1);
  EXPECT_FALSE(Installs().installerRunning);
  EXPECT_TRUE(
      InOrder({"check:101:0", "caption:install", "main:disable",
               "splash:Please wait, retrieving installer...", "splash:hide", "main:close", "main:show",
               "main:disable", "splash:Please wait, checking for updates...", "main:enable", "splash:hide"}));
  EXPECT_FALSE(window.Has("message:"));
  EXPECT_FALSE(window.Has("popup-finished:"));

  // Every requested application is recorded with the time of the request.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kInstalledAppsKey, 0, KEY_READ, &key), 0);
  unsigned char value[16] = {};
  DWORD size = sizeof value, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "101", nullptr, &type, value, &size), 0);
  RegCloseKey(key);
  ASSERT_EQ(size, 9u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(value[0], 0);
  double when = 0;
  std::memcpy(&when, value + 1, sizeof when);
  EXPECT_NEAR(when, requested, 1.0 / 24);

  // An application that is not installed yet, with the kit already stored.
  app = Find("103");
  ASSERT_TRUE(app && app->installedVersion.empty());
  app->selected = true;
  BInstallClick();
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_EQ(Requests("/files/kestrova_kit.exe"), fetched + 1);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kNewSampleEntry, "DisplayVersion", KEY_WOW64_32KEY), "7.4.1");
  app = Find("103");
  ASSERT_TRUE(app);
  EXPECT_EQ(app->installedVersion, "7.4.1");
  EXPECT_FALSE(app->updateAvailable);
}

TEST_F(InstallRun, InstallAppsAsksOnceAndOtherwiseFallsBackToTheBell) {
  auto add = [](const char* id, const char* installed, bool update, bool selected) {
    auto app = std::make_shared<TOneApp>();
    app->id = id;
    app->installedVersion = installed;
    app->updateAvailable = update;
    app->selected = selected;
    Catalogue().apps.push_back(app);
  };
  Catalogue().apps.clear();
  add("101", "47.0", true, false);
  add("102", "12.1", false, true);
  add("104", "3.2", false, true);
  add("201", "1.0", true, false);
  const int requests = Requests("/get-app.php");
  window.answer = 7;
  BInstallClick();
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{std::string("message:4/3:") + kReinstallQuestion, "caption:install"}));
  EXPECT_TRUE(Find("102")->selected && Find("104")->selected);
  EXPECT_FALSE(Installs().inAutoInstall);

  Find("102")->selected = Find("104")->selected = false;
  window.calls.clear();
  BInstallClick();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"caption:install", "bell:click"}));
  EXPECT_EQ(Requests("/get-app.php"), requests);

  // The bell's offer names every application with an update, ticked or not.
  ASSERT_TRUE(Control(R"({"failures": {"/get-app.php": "404"}})"));
  window.calls.clear();
  InstallAllUpdates();
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_NE(
      LastRequest("/get-app.php").find(R"("fields": [["app[]", "101"], ["app[]", "201"], ["ver", "3.4"])"),
      std::string::npos);
  EXPECT_TRUE(InOrder({"check:101:0", "check:201:0", "caption:install", "main:disable", kDownloadError}));
}

TEST_F(InstallRun, KitGetsItsCommandLineAndTheReplyAsInput) {
  ASSERT_TRUE(Control(R"({"kit_mode": ["hold"]})"));
  // The reply as the request client hands it over (its result code taken out), without the kit's elements.
  std::string expectedInput = Post("/get-app.php", "app%5B%5D=101&app%5B%5D=202&ver=3.4&upd=1&ses=x");
  ASSERT_EQ(expectedInput.rfind("<Error_No>0</Error_No>", 0), 0u) << expectedInput;
  expectedInput.erase(0, std::strlen("<Error_No>0</Error_No>"));
  // Each element is taken out on its own; what lay between them stays.
  for (const std::string name : {"INSTALLERURL", "INSTALLERMD5"}) {
    const size_t from = expectedInput.find("<" + name + ">"), to = expectedInput.find("</" + name + ">");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << expectedInput;
    expectedInput.erase(from, to + name.size() + 3 - from);
  }

  // While the kit runs with its window up: the splash is gone, the main window hidden, both flags set.
  std::vector<std::string> whileRunning;
  bool running = false, preparing = false;
  Probe probe([&] {
    if (!KitStarted() || !window.Has("main:close")) return false;
    whileRunning = window.calls;
    running = Installs().installerRunning;
    preparing = Installs().inAutoInstall;
    EndKit();
    return true;
  });
  RequestInstall("101,202,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  ASSERT_TRUE(probe.done());
  EXPECT_TRUE(running);
  EXPECT_TRUE(preparing);
  EXPECT_TRUE(std::find(whileRunning.begin(), whileRunning.end(), "splash:hide") != whileRunning.end());
  EXPECT_TRUE(std::find(whileRunning.begin(), whileRunning.end(), "main:show") == whileRunning.end());
  EXPECT_FALSE(Installs().installerRunning);
  EXPECT_TRUE(KitEnded());

  // No empty "app[]" from the trailing comma.
  EXPECT_NE(
      LastRequest("/get-app.php").find(R"("fields": [["app[]", "101"], ["app[]", "202"], ["ver", "3.4"])"),
      std::string::npos);
  // Exactly "<kit>" "-x=<input>" -force, taken by the reference kit.
  const std::string digest = UpperAscii(StringMd5(ReadTextFile(HostPath("KESTROVA_KIT_EXE"))));
  const std::string command = KitCommandLine();
  EXPECT_TRUE(KitAccepted()) << command;
  const std::string prefix = "\"" + KitPath(digest) + "\" \"-x=", suffix = "\" -force";
  ASSERT_EQ(command.rfind(prefix, 0), 0u) << command;
  ASSERT_GT(command.size(), prefix.size() + suffix.size());
  EXPECT_EQ(command.substr(command.size() - suffix.size()), suffix) << command;
  const std::string input = command.substr(prefix.size(), command.size() - prefix.size() - suffix.size());
  // The input is a run file in the protected data folder: 32 random hexadecimal digits and ".xml".
  const std::string folder = DataFolder() + "\\";
  EXPECT_EQ(input.rfind(folder, 0), 0u) << input;
  EXPECT_EQ(input.find_first_not_of("0123456789ABCDEF", folder.size()), folder.size() + 32) << input;
  EXPECT_EQ(input.substr(folder.size() + 32), ".xml");
  EXPECT_EQ(ReadTextFile(input), expectedInput);
  DeleteFileA(input.c_str());
  // Nothing of the user's temporary folder reaches the kit; it runs in its own folder.
  char temp[MAX_PATH + 1] = {};
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 3u);
  EXPECT_EQ(UpperAscii(command).find(UpperAscii(temp)), std::string::npos) << command;
  EXPECT_TRUE(EqualsNoCase(KitFolder(), DataFolder())) << KitFolder();
}

TEST_F(InstallRun, StoredKitStartsWithoutDownloadAndLowerCaseDigestMatches) {
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  ASSERT_TRUE(KitStarted());
  const std::string keep = InstallerDir() + "\\keep.txt";
  WriteTextFile(keep, "left alone");
  const int fetched = Requests("/files/kestrova_kit.exe");

  // The same reply, its digest in lower case as the server sends it on request.
  ASSERT_TRUE(Control(R"({"digest_case": {"kit": "lower"}})"));
  const std::string reply = Post("/get-app.php", "app%5B%5D=101&ver=3.4&upd=1&ses=x");
  const size_t at = reply.find("<INSTALLERMD5>") + std::strlen("<INSTALLERMD5>");
  ASSERT_EQ(reply.substr(at, 32), LowerAscii(reply.substr(at, 32)));
  ForgetKitRuns();
  window.calls.clear();
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_TRUE(KitStarted());
  EXPECT_TRUE(KitAccepted());
  EXPECT_EQ(Requests("/files/kestrova_kit.exe"), fetched);
  EXPECT_EQ(ReadTextFile(keep), "left alone");
  EXPECT_FALSE(window.Has("message:"));
}

TEST_F(InstallRun, RunsThatCannotStartTheKitEndWithTheirMessage) {
  // The request fails: its error text names no kit.
  ASSERT_TRUE(Control(R"({"failures": {"/get-app.php": "404"}})"));
  Installs().notifyWhenDone = true;
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{
                "main:disable", "splash:Please wait, retrieving installer...", "splash:hide", kDownloadError,
                "popup-finished:Kestrova finished updating your applications. Thank you for waiting!",
                "main:enable", "splash:hide"}));
  EXPECT_FALSE(Installs().notifyWhenDone);
  ASSERT_TRUE(Control(R"({"reset": true})"));

  // A reply without "INSTALLERURL", and one without "INSTALLERMD5".
  for (const char* omitted : {"INSTALLERURL", "INSTALLERMD5"}) {
    ASSERT_TRUE(Control(std::string(R"({"omit": {"/get-app.php": [")") + omitted + R"("]}})"));
    window.calls.clear();
    RequestInstall("101,");
    ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; })) << omitted;
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"main:disable", "splash:Please wait, retrieving installer...",
                                        "splash:hide", kDownloadError, "main:enable", "splash:hide"}))
        << omitted;
    EXPECT_FALSE(Installs().inAutoInstall) << omitted;
    EXPECT_FALSE(KitStarted()) << omitted;
  }
  ASSERT_TRUE(Control(R"({"reset": true})"));

  // A reply that announces no plug-in.
  Unpublish("kestrova_plugin.dll");
  window.calls.clear();
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"main:disable", "splash:Please wait, retrieving installer...",
                                      "splash:hide", kDownloadError, "main:enable", "splash:hide"}));
  ASSERT_TRUE(Publish(HostPath("KESTROVA_PLUGIN_FILE"), "kestrova_plugin.dll"));

  // A kit whose digest does not match: the old kit named by "lastkit" is gone, "lastkit" stays.
  const std::string old = "0123456789ABCDEF0123456789ABCDEF";
  WriteTextFile(KitPath(old), "old kit");
  SetString(HKEY_CURRENT_USER, kDataKey, "lastkit", old);
  ASSERT_TRUE(Control(R"({"bad_digest": ["kit"]})"));
  window.calls.clear();
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"main:disable", "splash:Please wait, retrieving installer...",
                                      kDownloadError, "main:enable", "splash:hide"}));
  EXPECT_FALSE(FileExists(KitPath(old)));
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, kDataKey, "lastkit"), old);
  EXPECT_FALSE(KitStarted());
}

// TEMP and TMP are the user's and play no part: pointing nowhere, they keep no kit from starting, and
// nothing of them reaches its command line.
TEST_F(InstallRun, TheUsersTemporaryFolderPlaysNoPart) {
  char temp[MAX_PATH] = {}, tmp[MAX_PATH] = {};
  GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
  GetEnvironmentVariableA("TMP", tmp, MAX_PATH);
  SetEnvironmentVariableA("TEMP", "Q:\\no such drive\\temp");
  SetEnvironmentVariableA("TMP", "Q:\\no such drive\\temp");
  window.calls.clear();
  RequestInstall("101,");
  const bool ended = WaitFor([] { return !Installs().inAutoInstall; });
  SetEnvironmentVariableA("TEMP", temp);
  SetEnvironmentVariableA("TMP", tmp);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(KitStarted());
  EXPECT_EQ(KitCommandLine().find("no such drive"), std::string::npos) << KitCommandLine();
}

TEST_F(InstallRun, KitThatIsNoProgramIsRefusedBeforeAnyStart) {
  // Bytes that are no program, published with their digest, are refused by the publisher check before
  // any start is tried.
  ASSERT_TRUE(Control(R"({"kit_build": "not-executable"})"));
  size_t logged = ReadTextFile(kDebugLogPath).size();
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  const std::vector<std::string> refused = {"main:disable", "splash:Please wait, retrieving installer...",
                                            kDownloadError, "main:enable", "splash:hide"};
  EXPECT_EQ(window.calls, refused);
  EXPECT_NE(ReadTextFile(kDebugLogPath).substr(logged).find(": wrong kind of image"), std::string::npos);
  EXPECT_FALSE(KitStarted());
  ASSERT_TRUE(Control(R"({"reset": true})"));

  // Our publisher's signed plug-in, offered as the kit, is a library: refused the same way, never started.
  ASSERT_TRUE(Publish(HostPath("KESTROVA_PLUGIN_FILE"), "kestrova_kit.exe"));
  LoadAppsIntern(false);
  window.calls.clear();
  logged = ReadTextFile(kDebugLogPath).size();
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_FALSE(KitStarted());
  EXPECT_EQ(window.calls, refused);
  EXPECT_NE(ReadTextFile(kDebugLogPath).substr(logged).find(": wrong kind of image"), std::string::npos);
  EXPECT_FALSE(Installs().installerRunning);
}

TEST_F(InstallRun, KitWithoutItsWindowKeepsTheSplashUntilItEnds) {
  ASSERT_TRUE(Control(R"({"kit_mode": ["hidden", "hold"]})"));
  std::vector<std::string> whileRunning;
  int turns = 0;
  Probe probe([&] {
    if (!KitStarted() || ++turns < 25) return false;  // the program has looked for the window many times
    whileRunning = window.calls;
    EndKit();
    return true;
  });
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  ASSERT_TRUE(probe.done());
  EXPECT_TRUE(KitEnded());
  EXPECT_EQ(whileRunning,
            (std::vector<std::string>{"main:disable", "splash:Please wait, retrieving installer..."}));
  EXPECT_TRUE(
      InOrder({"splash:Please wait, retrieving installer...", "splash:hide", "main:close", "main:show"}));
}

TEST_F(InstallRun, ExitingStopsWaitingForTheKit) {
  ASSERT_TRUE(Control(R"({"kit_mode": ["hold"]})"));
  Probe probe([&] {
    if (!window.Has("main:close")) return false;
    window.exiting = true;
    return true;
  });
  RequestInstall("101,");
  // The run ends while the kit is still held open.
  const bool ended = WaitFor([] { return !Installs().inAutoInstall; });
  EXPECT_FALSE(KitEnded());
  EndKit();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(probe.done());
  EXPECT_FALSE(Installs().installerRunning);
}

TEST_F(InstallRun, LanguageFilesOfANonEnglishInterfaceLieInTheInstallerFolder) {
  const std::string folder = InstallerDir();
  ForceDirectories(folder + "\\sub");
  WriteTextFile(folder + "\\old.lng", "previous kit");
  Installs().languageCode = [] { return std::string("DEU"); };
  const std::string digest = UpperAscii(StringMd5(ReadTextFile(HostPath("KESTROVA_KIT_EXE"))));
  const int national = Requests("/files/lng/" + digest + ".DEU.exe"),
            native = Requests("/files/lng/" + digest + ".ntv.exe");
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  ASSERT_TRUE(KitStarted());
  EXPECT_EQ(Requests("/files/lng/" + digest + ".DEU.exe"), national + 1);
  EXPECT_EQ(Requests("/files/lng/" + digest + ".ntv.exe"), native + 1);
  // The server serves them only under these names, each naming itself.
  EXPECT_EQ(ReadTextFile(folder + "\\" + digest + ".DEU.lng"),
            "; Kestrova kit language file " + digest + ".DEU.exe\r\n");
  EXPECT_EQ(ReadTextFile(folder + "\\" + digest + ".ntv.lng"),
            "; Kestrova kit language file " + digest + ".ntv.exe\r\n");
  EXPECT_FALSE(FileExists(folder + "\\old.lng"));
  EXPECT_TRUE(DirectoryExists(folder + "\\sub"));

  // A language code that is no file name fetches nothing; the kit starts all the same.
  DeleteFileA(KitPath(digest).c_str());
  ForgetKitRuns();
  Installs().languageCode = [] { return std::string("..\\..\\evil"); };
  const size_t requests = ServerLog().size();
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_TRUE(KitStarted());
  const std::vector<std::string> log = ServerLog();
  for (size_t i = requests; i < log.size(); ++i)
    EXPECT_EQ(log[i].find("/files/lng/"), std::string::npos) << log[i];
  RemoveDirectoryA((folder + "\\sub").c_str());
}

// With no code given to the install state, the run takes the chosen interface language, as "lng" does.
TEST_F(InstallRun, TheChosenLanguagesCodeReachesTheInstallRequest) {
  ASSERT_FALSE(Installs().languageCode);
  const test::ActiveLanguage german(LanguageEntry{1031, "German", "win_install.DEU.lng"},
                                    "@locale = 1031\n@name = German\nCancel = Abbrechen\n");
  EXPECT_EQ(CurrentIdentity().lng, "DEU");
  const std::string digest = UpperAscii(StringMd5(ReadTextFile(HostPath("KESTROVA_KIT_EXE"))));
  const int national = Requests("/files/lng/" + digest + ".DEU.exe");
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_TRUE(KitStarted());
  EXPECT_EQ(Requests("/files/lng/" + digest + ".DEU.exe"), national + 1);
  EXPECT_TRUE(FileExists(InstallerDir() + "\\" + digest + ".DEU.lng"));
}

TEST_F(InstallRun, DebugSubstituteStartsInTheKitsPlace) {
  ASSERT_TRUE(IsDebugMode());
  ASSERT_TRUE(CopyFileA(HostPath("KESTROVA_KIT_EXE").c_str(), kDebugKit, FALSE));
  RequestInstall("101,");
  const bool ended = WaitFor([] { return !Installs().inAutoInstall; });
  WaitFor([] { return DeleteFileA(kDebugKit) != FALSE; }, 20000);
  ASSERT_TRUE(ended);
  EXPECT_EQ(KitCommandLine().rfind("\"c:\\kestrova_dbg.exe\" \"-x=", 0), 0u) << KitCommandLine();
  EXPECT_TRUE(KitAccepted());
}

// A kit that passes every check but cannot be started (here the debug substitute, which is no program):
// the error is shown, the plug-in's blocking resumes, and the run ends without the kit.
TEST_F(InstallRun, KitThatCannotStartIsReportedAndTheBlockingResumes) {
  ASSERT_TRUE(IsDebugMode());
  WriteTextFile(kDebugKit, "no program");
  LoadAppsIntern(true);
  const size_t pauses = PluginCallCount("PauseBlock"), resumes = PluginCallCount("ResumeBlock");
  window.calls.clear();
  RequestInstall("101,");
  const bool ended = WaitFor([] { return !Installs().inAutoInstall; });
  DeleteFileA(kDebugKit);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(InOrder({"main:disable", "splash:Please wait, retrieving installer...",
                       std::string("message:1/4:") + kLaunchErrorText, "main:enable", "splash:hide"}))
      << ::testing::PrintToString(window.calls);
  EXPECT_FALSE(KitStarted());
  EXPECT_FALSE(Installs().installerRunning);
  EXPECT_EQ(PluginCallCount("PauseBlock"), pauses + 1);
  EXPECT_EQ(PluginCallCount("ResumeBlock"), resumes + 1);
}

}  // namespace
}  // namespace kestrova

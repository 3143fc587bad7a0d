// The catalogue's flows against the reference server and the reference plug-in: plug-in announcements,
// the checked load of the plug-in, the catalogue load with its update check, the icon cache, the
// self-update paths and the ignore dialog. The tests share the process's plug-in, as the program does;
// each writes the plug-in's rules it needs and reads only the plug-in calls it caused.
#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalogue/app_icons_win.h"
#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/ignore_list.h"
#include "catalogue/md5_win.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/data_folder_win.h"
#include "foundation/date_time.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "net/conect_php_win.h"
#include "selfupdate/self_update_win.h"
#include "selfupdate/update_data.h"
#include "views/ignore_dialog_win.h"
#include "win/active_language.h"
#include "win/catalogue/reference_world.h"

namespace kestrova {
namespace {

using namespace testing;
using CatalogueFlows = ReferenceWorldTest;

TEST_F(CatalogueFlows, PluginAnnouncements) {
  const std::string plugin = PublishedPlugin();
  const std::string digest = StringMd5(plugin);
  ASSERT_EQ(digest.size(), 32u);
  const std::string url = "<DLLURL>" + Base() + "/files/kestrova_plugin.dll</DLLURL>";
  UnloadPlugin();
  DeleteFileA(PluginPath(digest).c_str());

  // A digest without an address: one message, nothing else.
  EXPECT_FALSE(Plugin().InstallNewDllIfNeeded("<dllmd5>" + digest + "</dllmd5>"));
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"splash:hide", "message:1/4:Download error. Please try again later."}));

  // A body that does not match its announced digest is thrown away.
  ASSERT_TRUE(Control(R"({"bad_digest": ["plugin"]})"));
  const std::string announced = Fetch("/dll.php");
  ASSERT_NE(announced.find("DLLURL"), std::string::npos) << announced;
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded(announced));
  EXPECT_EQ(GetString(kDataKey, "lastdll"), "<none>");
  ASSERT_TRUE(Control(R"({"reset": true})"));

  // An upper-case digest never equals the computed one: fetched, never stored.
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  const int fetchedBefore = Requests("/files/kestrova_plugin.dll");
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded("<dllmd5>" + upper + "</dllmd5>" + url));
  EXPECT_EQ(Requests("/files/kestrova_plugin.dll"), fetchedBefore + 1);
  EXPECT_FALSE(FileExists(PluginPath(digest)));
  EXPECT_EQ(GetString(kDataKey, "lastdll"), "<none>");

  // A new build replaces the old one: stored under its digest, recorded, the old file deleted.
  const std::string old = "0123456789abcdef0123456789abcdef";
  WriteTextFile(PluginPath(old), "old build");
  SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", old);
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded("<dllmd5>" + digest + "</dllmd5>" + url));
  EXPECT_EQ(ReadFile(PluginPath(digest)), plugin);
  EXPECT_EQ(GetString(kDataKey, "lastdll"), digest);
  EXPECT_FALSE(FileExists(PluginPath(old)));

  // Present already: recorded without a download.
  RegDeleteTreeA(HKEY_CURRENT_USER, kDataKey);
  const int fetched = Requests("/files/kestrova_plugin.dll");
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded("<dllmd5>" + digest + "</dllmd5>"));
  EXPECT_EQ(GetString(kDataKey, "lastdll"), digest);
  EXPECT_EQ(Requests("/files/kestrova_plugin.dll"), fetched);

  // A digest that is no file name is refused before it names a file.
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded("<dllmd5>..\\..\\evil</dllmd5>" + url));
  EXPECT_EQ(GetString(kDataKey, "lastdll"), digest);
  EXPECT_EQ(window.Count("message:1/4:Download error. Please try again later."), 1);
}

TEST_F(CatalogueFlows, PluginFileLeftBehindCountsAsMissing) {
  const std::string plugin = PublishedPlugin();
  const std::string digest = StringMd5(plugin);
  const std::string url = "<DLLURL>" + Base() + "/files/kestrova_plugin.dll</DLLURL>";
  UnloadPlugin();

  // A write that stopped part-way left the first half under the build's name: the next announcement
  // fetches the build again and records it once it is whole.
  WriteTextFile(PluginPath(digest), plugin.substr(0, plugin.size() / 2));
  const int fetched = Requests("/files/kestrova_plugin.dll");
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded("<dllmd5>" + digest + "</dllmd5>" + url));
  EXPECT_EQ(Requests("/files/kestrova_plugin.dll"), fetched + 1);
  EXPECT_EQ(StringMd5(ReadFile(PluginPath(digest))), digest);
  EXPECT_EQ(GetString(kDataKey, "lastdll"), digest);

  // A build the publisher check refused, whose delete failed: its bytes give its name, yet it is no
  // plug-in of ours. Announced again, it is not recorded; the recorded build stays.
  const std::string refused = "a build that carries no signature of our publisher";
  const std::string refusedDigest = StringMd5(refused);
  WriteTextFile(PluginPath(refusedDigest), refused);
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded("<dllmd5>" + refusedDigest + "</dllmd5>" + url));
  EXPECT_EQ(GetString(kDataKey, "lastdll"), digest);
  EXPECT_FALSE(FileExists(PluginPath(refusedDigest)));
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(CatalogueFlows, PluginLoadsOnlyWhenItsContentsMatchItsName) {
  const std::string plugin = PublishedPlugin();
  const std::string digest = StringMd5(plugin);
  const std::string forged = "fedcba9876543210fedcba9876543210";
  UnloadPlugin();
  WriteTextFile(PluginPath(digest), plugin);
  WriteTextFile(PluginPath(forged), plugin);  // a real library under a name its contents do not give
  SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", forged);
  Plugin().SetBlockText("block <one>");
  Plugin().LoadVerDll();
  EXPECT_FALSE(Plugin().HasAppVer());
  DeleteFileA(PluginPath(forged).c_str());
  for (const auto& call : ModuleCalls()) EXPECT_EQ(call.find(forged), std::string::npos) << call;
  DeleteFileA(kPluginLog);

  SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", digest);
  Plugin().LoadVerDll();
  ASSERT_TRUE(Plugin().HasAppVer());
  Plugin().LoadVerDll();  // a reload ends the block of the one it replaces
  const std::string module = digest + ".dll ";
  EXPECT_EQ(ModuleCalls(),
            (std::vector<std::string>{module + "StartBlock", module + "EndBlock", module + "StartBlock"}));
  ASSERT_EQ(PluginCalls("StartBlock").size(), 2u);
  EXPECT_EQ(RecordField(PluginCalls("StartBlock")[0], "text"), "block <one>");

  // The rules are read at every call: the same identifier answers by the rules of the moment.
  Install("101", "Larchfield Browser", "47.0");
  EXPECT_EQ(Plugin().QueryAppVersions("101"), (std::vector<std::string>{"47.0"}));
  EXPECT_TRUE(Plugin().QueryAppVersions("102").empty());
  WritePluginRules("101\tAnother Browser\n");
  EXPECT_TRUE(Plugin().QueryAppVersions("101").empty());
  const auto asked = PluginCalls("AppVer");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(RecordField(asked[1], "id"), "102");
  // A build found intact stays held against writes and deletes, loaded or not, so that finding the same
  // file again need not read it again; it is let go once another build is asked for.
  const auto writable = [&] {
    const UniqueFile open(CreateFileA(PluginPath(digest).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
    return static_cast<bool>(open);
  };
  UnloadPlugin();
  ASSERT_TRUE(writable());
  EXPECT_TRUE(Plugin().InstallNewDllIfNeeded("<dllmd5>" + digest + "</dllmd5>"));  // stored already
  EXPECT_FALSE(Plugin().HasAppVer());
  EXPECT_FALSE(writable());
  EXPECT_FALSE(MoveFileA(PluginPath(digest).c_str(), (PluginPath(digest) + ".old").c_str()));
  UnloadPlugin();
  EXPECT_TRUE(writable());
}

TEST_F(CatalogueFlows, LoadAtStartMarksOutdatedApplicationsAndRemembersTheCurrentOnes) {
  Install("101", "Larchfield Browser", "47.0");  // the catalogue offers 48.0.2
  Install("102", "Orbis Web", "12.1");           // up to date
  LoadAppsIntern(true);
  CatalogueState& state = Catalogue();
  EXPECT_FALSE(state.checking);
  ASSERT_FALSE(state.apps.empty());
  EXPECT_EQ(state.groups.front()->id, "-1");
  // Updates first, then the installed applications.
  EXPECT_EQ(state.apps[0]->id, "101");
  EXPECT_TRUE(state.apps[0]->updateAvailable);
  EXPECT_EQ(state.apps[0]->newVersion, "48.0.2");
  EXPECT_EQ(state.apps[0]->installedVersion, "47.0");
  EXPECT_EQ(state.apps[1]->id, "102");
  EXPECT_FALSE(state.apps[1]->updateAvailable);
  EXPECT_EQ(state.updateCount, 1);
  EXPECT_TRUE(window.Has("label:1 new update(s)"));
  EXPECT_EQ(LastBell(), "bell:1");
  EXPECT_FALSE(window.Has("popup:"));  // code 1: only the bell
  // A 64-bit Windows: the 64-bit record takes the place of its 32-bit twin.
  EXPECT_EQ(FindApp("401"), nullptr);
  ASSERT_NE(FindApp("402"), nullptr);
  EXPECT_EQ(FindApp("402")->twinId, "401");
  EXPECT_EQ(FindApp("402")->shortName, "packrat");
  EXPECT_NE(LastRequest("/get-apps.php").find(R"(["x64", "1"])"), std::string::npos);
  EXPECT_EQ(GetString(kSubmitKey, "102"), "12.1");
  EXPECT_EQ(GetString(kSubmitKey, "101"), "<none>");
  EXPECT_NE(LastRequest("/update_check.php").find(R"("id": "101", "v": "y")"), std::string::npos);

  // The next check says "n" for what the server judged current, and "y" again once it changed.
  CheckAndWait();
  EXPECT_NE(LastRequest("/update_check.php").find(R"("id": "102", "v": "n")"), std::string::npos);
  EXPECT_TRUE(window.Has("main:enable"));
  Install("102", "Orbis Web", "12.2");
  LoadAppsIntern(false);
  CheckAndWait();
  EXPECT_NE(LastRequest("/update_check.php").find(R"("id": "102", "v": "y")"), std::string::npos);

  // An ignored update no longer counts.
  AddIgnore(Registry(), "101", "Larchfield Browser", "48.0.2");
  CheckAndWait();
  EXPECT_EQ(state.updateCount, 0);
  EXPECT_EQ(LastBell(), "bell:0");
}

// The groups the load adds and the ignore list's entries are written in the interface language.
TEST_F(CatalogueFlows, OwnGroupsAndIgnoreEntriesSpeakTheChosenLanguage) {
  const test::ActiveLanguage german(LanguageEntry{1031, "German", "win_catalogue.DEU.lng"},
                                    "@locale = 1031\n@name = German\nShow all = Alle anzeigen\n"
                                    "Show selected only = Nur ausgew\xC3\xA4hlte\nLatest news = Neuigkeiten\n"
                                    "ignoring version = ignorierte Version\n");
  LoadAppsIntern(true);
  const GroupList& groups = Catalogue().groups;
  ASSERT_GE(groups.size(), 3u);
  EXPECT_EQ(groups[0]->name, "Alle anzeigen");
  EXPECT_EQ(groups[1]->name, "Nur ausgew\xE4hlte");  // in the system code page
  EXPECT_EQ(groups[2]->name, "Neuigkeiten");
  TfIgnore dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.targetId = "101";
  dialog.targetName = "Larchfield Browser";
  dialog.targetVersion = "48.0.2";
  dialog.bIgnoreClick();
  EXPECT_EQ(GetString(kIgnoreKey, "101-48.0.2"), "Larchfield Browser (ignorierte Version 48.0.2)");
  RemoveIgnore(Registry(), "101", "");
}

TEST_F(CatalogueFlows, ScheduledCheckRunsWhenDueAndPostponesItsPopup) {
  Install("101", "Larchfield Browser", "47.0");
  CatalogueState& state = Catalogue();
  {
    auto settings = Registry().Open(RegHive::CurrentUser, kSettingsKey, RegAccess::ReadWrite, true);
    WriteInteger(*settings, "updT", kHourly);
  }
  WriteUpdateTime(Registry(), NowDateTime() - 2.0 / 24);
  const int checks = Requests("/dll.php");
  window.visible = true;  // never while the window is open
  TimerUpdateTimer();
  window.popupOpen = true;  // nor while a popup is open
  window.visible = false;
  TimerUpdateTimer();
  EXPECT_EQ(Requests("/dll.php"), checks);
  EXPECT_TRUE(window.calls.empty());

  window.popupOpen = false;
  const double before = NowDateTime();
  TimerUpdateTimer();
  EXPECT_EQ(Requests("/dll.php"), checks + 1);
  EXPECT_GE(ReadUpdateTime(Registry()), before - 1.0 / 86400);
  EXPECT_EQ(state.timerBusyMark, 0);
  EXPECT_FALSE(state.checking);
  EXPECT_EQ(state.updateCount, 1);
  EXPECT_EQ(window.calls.front(), "search:clear");
  EXPECT_EQ(window.calls[window.calls.size() - 2], "news");
  EXPECT_EQ(window.calls.back(), "rows");
  // Within the first five minutes of the run the popup waits for the delay timer.
  EXPECT_TRUE(window.Has("timer:checkDelayed"));
  EXPECT_FALSE(window.Has("popup:has found"));
  TimerCheckDelayedTick();
  EXPECT_TRUE(window.Has("popup:has found updates for your applications."));
  EXPECT_TRUE(state.popupShown);
  state.popupShown = false;

  // Not due again right after.
  TimerUpdateTimer();
  EXPECT_EQ(Requests("/dll.php"), checks + 1);

  // The delay timer does not show the popup over a busy or active main window.
  window.calls.clear();
  window.foreground = true;
  TimerCheckDelayedTick();
  window.foreground = false;
  window.installBusy = true;
  TimerCheckDelayedTick();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"popup:close", "timer:checkDelayed"}));
}

TEST_F(CatalogueFlows, CheckEndsWhenTheListCannotBeBuilt) {
  CatalogueState& state = Catalogue();
  // No plug-in to ask: the announced one does not match, the recorded one is missing.
  // The user hears of it; a check of the schedule or of the log-on start, run unasked from the tray, ends
  // without a word.
  ASSERT_TRUE(Control(R"({"bad_digest": ["plugin"]})"));
  SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", "fedcba9876543210fedcba9876543210");
  const std::vector<std::string> told = {
      "splash:hide", "message:2/4:No updates available for your applications at this time."};
  const struct {
    int code;
    std::vector<std::string> calls;
  } cases[] = {{kCheckByUser, told}, {kCheckAtStart, told}, {kCheckScheduled, {}}, {kCheckAutorun, {}}};
  for (const auto& c : cases) {
    window.calls.clear();
    state.timerBusyMark = 1;
    CheckForAppUpdates(c.code);
    ASSERT_TRUE(WaitFor([&] { return !state.checking; })) << c.code;
    EXPECT_FALSE(Plugin().HasAppVer()) << c.code;
    EXPECT_EQ(window.calls, c.calls) << c.code;
    EXPECT_EQ(state.timerBusyMark, 0) << c.code;
  }
}

// The user's TEMP and TMP play no part: pointing nowhere, the list is made and sent all the same.
TEST_F(CatalogueFlows, TheUsersTemporaryFolderPlaysNoPartInTheCheck) {
  CatalogueState& state = Catalogue();
  SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", StringMd5(PublishedPlugin()));
  char temp[MAX_PATH] = {}, tmp[MAX_PATH] = {};
  GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
  GetEnvironmentVariableA("TMP", tmp, MAX_PATH);
  SetEnvironmentVariableA("TEMP", "Q:\\no such drive\\temp");
  SetEnvironmentVariableA("TMP", "Q:\\no such drive\\temp");
  const int sent = Requests("/update_check.php");
  window.calls.clear();
  state.timerBusyMark = 1;
  CheckForAppUpdates(kCheckScheduled);
  const bool ended = WaitFor([&] { return !state.checking; });
  SetEnvironmentVariableA("TEMP", temp);
  SetEnvironmentVariableA("TMP", tmp);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(Plugin().HasAppVer());
  EXPECT_EQ(state.timerBusyMark, 0);
  EXPECT_EQ(Requests("/update_check.php"), sent + 1);
}

TEST_F(CatalogueFlows, CheckForUpdatesButton) {
  Install("101", "Larchfield Browser", "47.0");
  BCheckUpdatesClick();
  const std::vector<std::string> expected = {
      "search:clear", "main:disable",          "splash:Please wait, checking for updates...",
      "search:clear", "label:0 new update(s)", "news",
      "splash:hide",  "main:enable",           "label:1 new update(s)",
      "bell:1",       "main:enable",           "splash:hide",
      "rows"};
  std::vector<std::string> calls;
  for (const auto& call : window.calls) {
    if (call.rfind("icon:", 0) != 0 && call.rfind("discard:", 0) != 0) calls.push_back(call);
  }
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(Catalogue().checking);
}

// Empties the icon cache, whatever earlier runs left in it.
void ClearIconCache() {
  const std::string probe = IconCachePath("0");
  const std::string folder = probe.substr(0, probe.find_last_of('\\') + 1);
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*.ico").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    DeleteFileA((folder + found.cFileName).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

TEST_F(CatalogueFlows, IconsAreFetchedIntoTheCacheAndReused) {
  ClearIconCache();
  const int before = Requests("/htm/icons/101.ico");
  LoadAppsIntern(false);
  CatalogueState& state = Catalogue();
  ASSERT_TRUE(WaitFor([&] {
    for (const AppPtr& app : state.apps) {
      if (!app->iconReady) return false;
    }
    return RunningIconDownloads() == 0;
  }));
  for (const AppPtr& app : state.apps) {
    EXPECT_TRUE(FileExists(IconCachePath(app->id))) << app->id;
    ASSERT_NE(AppIconOf(*app), nullptr);
    EXPECT_NE(AppIconOf(*app)->handle.get(), nullptr) << app->id;
  }
  EXPECT_EQ(Requests("/htm/icons/101.ico"), before + 1);
  const size_t iconRequests = [] {
    size_t n = 0;
    for (const auto& line : ServerLog()) n += line.find("/htm/icons/") != std::string::npos ? 1 : 0;
    return n;
  }();
  LoadAppsIntern(false);  // every icon from the cache now
  for (const AppPtr& app : state.apps) EXPECT_TRUE(app->iconReady);
  size_t after = 0;
  for (const auto& line : ServerLog()) after += line.find("/htm/icons/") != std::string::npos ? 1 : 0;
  EXPECT_EQ(after, iconRequests);
}

// Dates a cached icon `hours` ahead of now.
void DateAhead(const std::string& path, int hours) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{};
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart += static_cast<ULONGLONG>(hours) * 36'000'000'000ull;
  const FILETIME ahead{t.LowPart, t.HighPart};
  HANDLE file =
      CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SetFileTime(file, nullptr, nullptr, &ahead);
  CloseHandle(file);
}

TEST_F(CatalogueFlows, CachedIconDatedAheadIsUsedUnlessItIsMoreThanADayAhead) {
  const std::string path = IconCachePath("101");
  LoadAppsIntern(false);
  ASSERT_TRUE(WaitFor([&] { return FileExists(path) && RunningIconDownloads() == 0; }));
  const int before = Requests("/htm/icons/101.ico");
  DateAhead(path, 1);
  LoadAppsIntern(false);
  ASSERT_TRUE(WaitFor([&] { return RunningIconDownloads() == 0; }));
  EXPECT_EQ(Requests("/htm/icons/101.ico"), before);
  DateAhead(path, 48);
  LoadAppsIntern(false);
  ASSERT_TRUE(WaitFor([&] { return RunningIconDownloads() == 0; }));
  EXPECT_EQ(Requests("/htm/icons/101.ico"), before + 1);
}

TEST_F(CatalogueFlows, ReloadWhileIconsDownloadLeavesTheOldRecordsAlone) {
  ClearIconCache();
  ASSERT_TRUE(Control(R"({"failures": {"/htm/icons/101.ico": "trickle:0.0001"}})"));
  LoadAppsIntern(false);
  std::weak_ptr<TOneApp> first = Catalogue().apps.front();
  LoadAppsIntern(false);  // the first load's records are freed with their downloads running
  EXPECT_TRUE(first.expired());
  EXPECT_LE(RunningIconDownloads(), 6u);
  ASSERT_TRUE(WaitFor([&] { return RunningIconDownloads() == 0; }));
}

TEST_F(CatalogueFlows, ForcedSelfUpdateStartsTheCompanionAndEndsTheProgram) {
  const std::string record = ExecutableFolder() + "\\tarnupd_command.txt";
  DeleteFileA(record.c_str());
  ASSERT_TRUE(Control(R"({"force_selfupdate": true, "selfupdate_version": "3.5"})"));
  window.answer = 6;
  LoadAppsIntern(false);
  EXPECT_EQ(window.terminated, 1);
  EXPECT_TRUE(window.Has("message:2/3:Before checking for updates"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(record); }, 20000));
  const std::string command = ReadFile(record);
  const std::string prefix = "\"" + ExecutableFolder() + "\\tarnupd.exe\" APP:RPD VER: \"FILE:";
  ASSERT_EQ(command.rfind(prefix, 0), 0u) << command;
  const std::string dataFile = command.substr(prefix.size(), command.size() - prefix.size() - 1);
  EXPECT_EQ(command.back(), '"');
  // A run file in the protected data folder, under a random name; nothing of TEMP.
  const std::string folder = DataFolder() + "\\";
  EXPECT_EQ(dataFile.rfind(folder, 0), 0u) << dataFile;
  EXPECT_EQ(dataFile.find_first_not_of("0123456789ABCDEF", folder.size()), folder.size() + 32) << dataFile;
  EXPECT_EQ(dataFile.substr(folder.size() + 32), ".xml");
  const std::string data = ReadFile(dataFile);
  EXPECT_EQ(data.rfind("<UPDATER_DATA><URL>", 0), 0u) << data;
  EXPECT_NE(data.find("<DEFAULT>" + Base() + "</DEFAULT></UPDATER_DATA>"), std::string::npos) << data;
  DeleteFileA(dataFile.c_str());

  // Answered No, the program ends all the same.
  window.answer = 7;
  EXPECT_TRUE(IsUpdateRequired("<RPD_UPDATE_XML><UPDATE_VER>9</UPDATE_VER></RPD_UPDATE_XML>",
                               MainWindowSelfUpdateUi()));
  EXPECT_EQ(window.terminated, 2);
  EXPECT_FALSE(IsUpdateRequired("<apps></apps>", MainWindowSelfUpdateUi()));
  EXPECT_EQ(window.terminated, 2);
}

TEST_F(CatalogueFlows, VersionFileOffersANewerUpdater) {
  for (const char* version : {"3.4", "3.5"}) {
    ASSERT_TRUE(Control(std::string(R"({"selfupdate_version": ")") + version + "\"}"));
    bool checked = false, ready = false;
    std::string offered;
    StartVersionCheck([&](TCheckThread& t) {
      checked = true;
      ready = t.updateReady;
      offered = t.newVersion;
    });
    ASSERT_TRUE(WaitFor([&] { return checked; })) << version;
    EXPECT_EQ(offered, version);
    EXPECT_EQ(ready, std::string(version) == "3.5");
  }
  // The whole periodic path: the question, and No starts nothing.
  window.answer = 7;
  StartSelfUpdateCheck(MainWindowSelfUpdateUi());
  ASSERT_TRUE(WaitFor([&] { return window.Has("message:3/3:A more recent version"); }));
}

TEST_F(CatalogueFlows, IgnoreDialogWritesTheChosenEntry) {
  {
    TfIgnore dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.targetId = "101";
    dialog.targetName = "Larchfield Browser";
    dialog.targetVersion = "48.0.2";
    EXPECT_EQ(dialog.VersionMark(), 1);
    EXPECT_EQ(dialog.AllMark(), 0);
    const RECT v = dialog.VersionOption().BoundsInParent(), a = dialog.AllOption().BoundsInParent();
    EXPECT_EQ(v.left, 34);
    EXPECT_EQ(v.top, 110);
    EXPECT_EQ(a.top, 150);
    EXPECT_EQ(dialog.ClientWidth(), 525);
    EXPECT_EQ(dialog.ClientHeight(), 322);
    const RECT l1 = dialog.VersionLabel().BoundsInParent(), l2 = dialog.AllLabel().BoundsInParent();
    EXPECT_EQ(std::vector<LONG>({l1.left, l1.top, l2.left, l2.top}), std::vector<LONG>({61, 111, 61, 152}));
    // The buttons keep their right and bottom edges whatever size their faces give them.
    const RECT yes = dialog.IgnoreButton().BoundsInParent(), no = dialog.NoButton().BoundsInParent();
    EXPECT_EQ(std::vector<LONG>({yes.right, yes.bottom, no.right, no.bottom}),
              std::vector<LONG>({265 + 116, 281 + 25, 393 + 116, 281 + 25}));
    EXPECT_EQ(dialog.IgnoreButton().Caption(), "Yes");
    EXPECT_EQ(dialog.NoButton().Caption(), "No");
    dialog.bIgnoreClick();
    EXPECT_EQ(dialog.ModalResult(), 1);
  }
  EXPECT_EQ(GetString(kIgnoreKey, "101-48.0.2"), "Larchfield Browser (ignoring version 48.0.2)");
  {
    TfIgnore dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.targetId = "101";
    dialog.targetName = "Larchfield Browser";
    dialog.targetVersion = "48.0.2";
    dialog.iAllClick();
    EXPECT_EQ(dialog.AllMark(), 1);
    EXPECT_EQ(dialog.VersionMark(), 0);
    dialog.bIgnoreClick();
  }
  EXPECT_EQ(GetString(kIgnoreKey, "101"), "Larchfield Browser");
  EXPECT_EQ(GetString(kIgnoreKey, "101-48.0.2"), "<none>");
  {
    TfIgnore dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.targetId = "102";
    dialog.bNoClick();
    EXPECT_EQ(dialog.ModalResult(), 2);
  }
  EXPECT_EQ(GetString(kIgnoreKey, "102"), "<none>");
}

}  // namespace
}  // namespace kestrova

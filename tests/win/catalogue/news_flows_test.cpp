// The news against the reference server's demo news: the download with the ids it reports, the cache
// file and the one-hour rule, the entries and the counter, the marks of the news view, and a failed
// download. The tests run in order and share the registry and the data folder, as runs of the program do.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "catalogue/catalogue_state.h"
#include "catalogue/news_flows_win.h"
#include "foundation/date_time.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "net/form_encoding.h"
#include "win/machine_overrides_guard.h"
#include "win/reference_world_win.h"

namespace kestrova {
namespace {

using testing::Base;
using testing::OverridesGuard;
using testing::ServerLog;

// The form bodies of the news requests the server has seen, in order (the log is appended to by every run).
std::vector<std::string> AllNewsBodies() {
  std::vector<std::string> bodies;
  for (const std::string& line : ServerLog()) {
    if (line.find("\"path\": \"/get-news.php\"") == std::string::npos) continue;
    const size_t at = line.find("\"body_text\": \"") + 14;
    const std::string body = line.substr(at, line.find('"', at) - at);
    bodies.push_back(body.substr(0, body.find("\\r\\n")));  // the client ends its body with a blank line
  }
  return bodies;
}

size_t earlierRequests = 0;

// The news requests of this run.
std::vector<std::string> NewsBodies() {
  std::vector<std::string> bodies = AllNewsBodies();
  bodies.erase(bodies.begin(), bodies.begin() + static_cast<std::ptrdiff_t>(earlierRequests));
  return bodies;
}

AppPtr App(const std::string& id, const std::string& name, const std::string& installed) {
  auto app = std::make_shared<TOneApp>();
  app->id = id;
  app->name = name;
  app->installedVersion = installed;
  return app;
}

std::vector<std::string> Shape(const NewsList& entries) {
  std::vector<std::string> out;
  for (const NewsPtr& e : entries)
    out.push_back(e->appId + ":" + std::to_string(e->tip) + (e->isNew ? "N" : ""));
  return out;
}

class NewsFlows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    overrides.emplace(kBaseUrlOverride, Base());
    earlierRequests = AllNewsBodies().size();
    DeleteFileA(NewsCachePath().c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kNewsIdsKey);
    if (auto key = Registry().Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, true))
      key->DeleteValue("lnd");
    // The ids a former run left: what an empty cache reports.
    RecordNewsId(Registry(), 1, 1000);
    RecordNewsId(Registry(), 8, 1063);
    UserSettings settings = LoadUserSettings(Registry());
    settings.nfa = false;
    SaveUserSettings(Registry(), settings);
    // Installed: 101, 201, 501, 605; not installed: 303 (a new application), 406.
    Catalogue().apps = {App("101", "Alpha Writer", "1.0"), App("201", "Beta Paint", "2.0"),
                        App("303", "Gamma Notes", ""),     App("406", "Delta Mail", ""),
                        App("501", "Epsilon Zip", "5.1"),  App("605", "Zeta Player", "6.0")};
  }
  static void TearDownTestSuite() { overrides.reset(); }

  static inline std::optional<OverridesGuard> overrides;
};

TEST_F(NewsFlows, StartUpDownloadsWithTheStoredIdsAndSavesTheCache) {
  LoadNews(false, true);
  ASSERT_EQ(NewsBodies().size(), 1u);
  EXPECT_EQ(NewsBodies()[0], "id1=1000&id2=0&id4=0&id8=1063&vj=3&vi=4");
  EXPECT_FALSE(News().loading);
  // Newer than the stored ids: every item but the type-8 ones of 201 (1021) and 501 (1063); the
  // announcement of the installed 605 is pruned once the entries are built.
  EXPECT_EQ(News().items.size(), 11u);
  for (const NewsPtr& item : News().items) EXPECT_TRUE(item->isNew) << item->id;
  EXPECT_EQ(ReadStoredNewsId(Registry(), 1), 1091);
  EXPECT_EQ(ReadStoredNewsId(Registry(), 2), 1084);
  EXPECT_EQ(ReadStoredNewsId(Registry(), 4), 1077);
  EXPECT_EQ(ReadStoredNewsId(Registry(), 8), 1098);
  const double lnd = ReadLastNewsDownload(Registry(), 0);
  EXPECT_GT(lnd, NowDateTime() - 0.01);
  // nfa off: 406 (not installed) is not shown; 605 is installed, so its video stays alone; 303 is new.
  NewsList linked;
  for (const NewsPtr& e : News().entries) {
    if (e->linked) linked.push_back(e);
  }
  EXPECT_EQ(Shape(linked), (std::vector<std::string>{"605:2N", "303:4N", "201:1N", "101:3N"}));
  EXPECT_EQ(UnseenNewsCount(News().entries), "4");
  const std::string cache = ReadTextFile(NewsCachePath());
  EXPECT_EQ(ParseNewsItems(cache).size(), 12u);  // saved before the entries were built
  EXPECT_NE(
      cache.find("<ONENEWS><ID>1007</ID><APPID>101</APPID><IDREVIEW>71</IDREVIEW><TIP>1</TIP><NEW>1</NEW>"
                 "</ONENEWS>\r\n"),
      std::string::npos);
}

TEST_F(NewsFlows, TheNewsViewWithinTheHourUsesTheCacheAndItsMarks) {
  LoadNews(true, false);
  EXPECT_EQ(NewsBodies().size(), 1u);  // no request
  EXPECT_EQ(UnseenNewsCount(News().entries), "4");
  NewsViewShown();
  EXPECT_EQ(UnseenNewsCount(News().entries), "");
  for (const NewsRow& row : NewsRows(News().entries)) EXPECT_TRUE(row.newBadge);  // while the view is open
  const std::string noticed = ReadTextFile(NewsCachePath());
  EXPECT_NE(noticed.find("<NEW>1</NEW><NOTICED>1</NOTICED>"), std::string::npos);
  NewsViewLeft();
  const std::string left = ReadTextFile(NewsCachePath());
  EXPECT_EQ(left.find("<NEW>"), std::string::npos);
  LoadNews(true, false);
  EXPECT_EQ(NewsBodies().size(), 1u);
  EXPECT_EQ(UnseenNewsCount(News().entries), "");
  for (const NewsRow& row : NewsRows(News().entries)) EXPECT_FALSE(row.newBadge);
}

TEST_F(NewsFlows, AForcedLoadReportsTheCachedIdsAndAFailedOneKeepsTheCache) {
  const size_t sent = NewsBodies().size();
  LoadNews(false, true);
  ASSERT_EQ(NewsBodies().size(), sent + 1);
  // The highest id of each exact type among the cached items: the pruned announcement of 605 (1077) is
  // no longer among them, so the server sends it again (and it is pruned again).
  EXPECT_EQ(NewsBodies().back(), "id1=1091&id2=1084&id4=1070&id8=1098&vj=3&vi=4");
  EXPECT_EQ(News().items.size(), 11u);
  const std::string before = ReadTextFile(NewsCachePath());

  overrides->Set(kBaseUrlOverride, "http://127.0.0.1:9");
  Registry().Open(RegHive::CurrentUser, kProgramKey, RegAccess::ReadWrite, false)->DeleteValue("lnd");
  LoadNews(false, true);
  overrides->Set(kBaseUrlOverride, Base());
  EXPECT_FALSE(News().loading);
  EXPECT_EQ(NewsBodies().size(), sent + 1);
  EXPECT_GT(ReadLastNewsDownload(Registry(), 0), NowDateTime() - 0.01);  // written before sending
  EXPECT_EQ(ReadTextFile(NewsCachePath()), before);
  EXPECT_EQ(ParseNewsItems(before).size(), 12u);
}

void SendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

TEST_F(NewsFlows, HoldingCtrlForcesTheDownloadWithinTheHour) {
  // The keys reach this thread through a window of it in front.
  HWND window = CreateWindowExA(0, "STATIC", "news", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  SetForegroundWindow(window);
  SetFocus(window);
  const size_t sent = NewsBodies().size();
  SendKey(VK_CONTROL, false);
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return GetKeyState(VK_CONTROL) >= 0 && GetTickCount() - start < 10000; }, 5);
  ASSERT_LT(GetKeyState(VK_CONTROL), 0);
  LoadNews(false, false);
  SendKey(VK_CONTROL, true);
  WaitProcessingMessages([&] { return GetKeyState(VK_CONTROL) < 0 && GetTickCount() - start < 10000; }, 5);
  DestroyWindow(window);
  EXPECT_EQ(NewsBodies().size(), sent + 1);
}

// The browser is the recorder beside this test, registered for "http" while the test runs (in the
// machine's classes: this Wine reads no per-user ones), so that no real browser starts.
class ShellRecorder {
 public:
  ShellRecorder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    record_ = folder + "shell_open_record.txt";
    DeleteFileA(record_.c_str());
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCommandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    char saved[1024] = {};
    DWORD size = sizeof saved;
    if (RegQueryValueExA(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &size) == 0)
      saved_ = saved;
    Set("\"" + folder + "shell_open_recorder.exe\" \"%1\" \"" + record_ + "\"");
  }
  ~ShellRecorder() {
    Set(saved_);
    RegCloseKey(key_);
  }
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;
  bool Registered() const { return key_ != nullptr; }

  // The address the shell handed over, once it has.
  std::string Opened() const {
    const DWORD start = GetTickCount();
    std::string opened;
    while ((opened = ReadTextFile(record_)).empty() && GetTickCount() - start < 20000) Sleep(20);
    return opened;
  }

 private:
  void Set(const std::string& command) {
    RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
  }
  static constexpr const char* kCommandKey = "Software\\Classes\\http\\shell\\open\\command";
  HKEY key_ = nullptr;
  std::string saved_;
  std::string record_;
};

TEST_F(NewsFlows, TheReviewLinkOpensTheReviewPageOfTheEntry) {
  ShellRecorder browser;
  ASSERT_TRUE(browser.Registered());
  TOneNews entry;
  entry.id = 5;
  entry.tip = 9;
  entry.idReview = 77;
  entry.app = App("7", "Foo Bar/Pro", "1.0");
  OpenNewsReview(entry);
  EXPECT_EQ(browser.Opened(), Base() + "/review/Foo%2DBar%2DPro/77?user=" + FormEncode(UserName()) + "#5");
}

}  // namespace
}  // namespace kestrova

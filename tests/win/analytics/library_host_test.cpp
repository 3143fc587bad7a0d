// The library as a host program sees it: loaded by name, called through stdcall function pointers,
// with its hits arriving at a local collector.
#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "win/analytics/collector_client_win.h"
#include "win/analytics/stdcall_probe_win.h"
#include "win/machine_overrides_guard.h"

namespace kestrova::test {
namespace {

constexpr char kLibrary[] = "tarn_analytics.dll";
constexpr char kTrackingId[] = "UA-424242-7";
constexpr char kKnownClientId[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

using InitFn = void(__stdcall*)(const char*, const char*, const char*, const char*, uint32_t);
using EventFn = void(__stdcall*)(const char*, const char*, const char*, const char*, int32_t);
using TimingFn = void(__stdcall*)(const char*, const char*, const char*, const char*, int32_t, uint32_t);
using SocialFn = void(__stdcall*)(const char*, const char*, const char*, const char*);
using ExceptionFn = void(__stdcall*)(const char*, const char*, uint32_t, uint32_t);
using PageViewFn = void(__stdcall*)(const char*, const char*, uint32_t);
using AppViewFn = void(__stdcall*)(const char*, uint32_t);
using CountFn = int32_t(__stdcall*)();
using StopFn = void(__stdcall*)();
using SetLanguageFn = void(__stdcall*)(const char*);
using GetLanguageFn = const char*(__stdcall*)();

struct Library {
  HMODULE module = nullptr;
  InitFn Init_ANALYTICS;
  EventFn Add_ANALYTICS_Event;
  TimingFn Add_ANALYTICS_Timming;
  SocialFn Add_ANALYTICS_Social;
  ExceptionFn Add_ANALYTICS_Exception;
  PageViewFn Add_ANALYTICS_PageView;
  AppViewFn Add_ANALYTICS_AppView;
  CountFn EventNetrimise;
  StopFn StopANALYTICSNow;
  SetLanguageFn SetCustomLanguage;
  GetLanguageFn GetCustomLanguage;

  template <typename Fn>
  void Bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    ASSERT_NE(fn, nullptr) << name;
  }
  void Load() {
    module = LoadLibraryA(kLibrary);
    ASSERT_NE(module, nullptr);
    Bind(Init_ANALYTICS, "Init_ANALYTICS");
    Bind(Add_ANALYTICS_Event, "Add_ANALYTICS_Event");
    Bind(Add_ANALYTICS_Timming, "Add_ANALYTICS_Timming");
    Bind(Add_ANALYTICS_Social, "Add_ANALYTICS_Social");
    Bind(Add_ANALYTICS_Exception, "Add_ANALYTICS_Exception");
    Bind(Add_ANALYTICS_PageView, "Add_ANALYTICS_PageView");
    Bind(Add_ANALYTICS_AppView, "Add_ANALYTICS_AppView");
    Bind(EventNetrimise, "EventNetrimise");
    Bind(StopANALYTICSNow, "StopANALYTICSNow");
    Bind(SetCustomLanguage, "SetCustomLanguage");
    Bind(GetCustomLanguage, "GetCustomLanguage");
  }
};

void SetStoredClientId(const char* id) {
  auto key = Registry().Open(RegHive::CurrentUser, kAnalyticsKey, RegAccess::ReadWrite, true);
  ASSERT_TRUE(key);
  if (id)
    WriteString(*key, "cid", id);
  else
    key->DeleteValue("cid");
}

std::string StoredClientId() {
  auto key = Registry().Open(RegHive::CurrentUser, kAnalyticsKey, RegAccess::Read, false);
  return key ? ReadString(*key, "cid").value_or("") : "";
}

// The parameters of a form body, in order.
std::vector<std::pair<std::string, std::string>> Fields(std::string body) {
  const std::string end = "\\r\\n\\r\\n";
  if (body.size() >= end.size() && body.compare(body.size() - end.size(), end.size(), end) == 0)
    body.resize(body.size() - end.size());
  std::vector<std::pair<std::string, std::string>> fields;
  size_t start = 0;
  while (start <= body.size()) {
    size_t amp = body.find('&', start);
    if (amp == std::string::npos) amp = body.size();
    const std::string pair = body.substr(start, amp - start);
    const size_t eq = pair.find('=');
    fields.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    start = amp + 1;
  }
  return fields;
}

std::string Field(const std::string& body, const std::string& name) {
  for (auto& [n, v] : Fields(body))
    if (n == name) return v;
  return "<absent>";
}

// A body with the parts that change from run to run ("qt", "z") replaced by "*".
std::string Stable(const std::string& body) {
  return std::regex_replace(std::regex_replace(body, std::regex("qt=(%2D)?[0-9]+"), "qt=*"),
                            std::regex("z=(%2D)?[0-9]+"), "z=*");
}

std::string UserLanguage() {
  char buffer[101] = {};
  GetLocaleInfoA(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), LOCALE_SISO639LANGNAME, buffer, 100);
  return buffer;
}

// The ids of this process's threads other than the calling one.
std::set<DWORD> OtherThreads() {
  std::set<DWORD> ids;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId())
      ids.insert(entry.th32ThreadID);
  CloseHandle(snapshot);
  return ids;
}

// The threads started since `before` that own a message-only window: the worker, whose request
// window that is (pool threads of the system never own one).
std::set<DWORD> NewThreadsWithMessageWindows(const std::set<DWORD>& before) {
  const std::set<DWORD> now = OtherThreads();
  std::set<DWORD> found;
  for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
       w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr)) {
    const DWORD id = GetWindowThreadProcessId(w, nullptr);
    if (now.count(id) && !before.count(id)) found.insert(id);
  }
  return found;
}

// A caller-cleans function: the probe must see nothing removed, or it could not tell a wrong callee.
extern "C" int __cdecl CallerCleans(int a, int b) { return a + b; }

class LibraryHost : public ::testing::Test {
 protected:
  void SetUp() override {
    collector_.Reset();
    overrides_.emplace(kAnalyticsUrlOverride, collector_.url());
    SetStoredClientId(kKnownClientId);
    lib_.Load();
  }
  void TearDown() override {
    if (lib_.module) {
      lib_.StopANALYTICSNow();
      FreeLibrary(lib_.module);
      EXPECT_EQ(GetModuleHandleA(kLibrary), nullptr) << "the library stayed loaded after stop and unload";
    }
    collector_.Reset();
    overrides_.reset();
  }
  bool Drained() {
    return WaitUntil([&] { return lib_.EventNetrimise() == 0; });
  }

  Collector collector_;
  std::optional<kestrova::testing::OverridesGuard> overrides_;
  Library lib_;
};

TEST_F(LibraryHost, ExportNamesAndOrdinals) {
  const auto* base = reinterpret_cast<const uint8_t*>(lib_.module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  EXPECT_STREQ(reinterpret_cast<const char*>(base + exports->Name), "tarn_analytics.dll");
  EXPECT_EQ(exports->Base, 1u);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  std::map<std::string, DWORD> found;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    found[reinterpret_cast<const char*>(base + names[i])] = ordinals[i] + exports->Base;
  const std::map<std::string, DWORD> expected = {
      {"GetCustomLanguage", 1},       {"SetCustomLanguage", 2},     {"StopANALYTICSNow", 3},
      {"EventNetrimise", 4},          {"Add_ANALYTICS_AppView", 5}, {"Add_ANALYTICS_PageView", 6},
      {"Add_ANALYTICS_Exception", 7}, {"Add_ANALYTICS_Social", 8},  {"Add_ANALYTICS_Timming", 9},
      {"Add_ANALYTICS_Event", 10},    {"Init_ANALYTICS", 11},
  };
  EXPECT_EQ(found, expected);
  EXPECT_EQ(exports->NumberOfFunctions, 11u);
  for (auto& [name, ordinal] : expected)
    EXPECT_EQ(GetProcAddress(lib_.module, name.c_str()),
              GetProcAddress(lib_.module, MAKEINTRESOURCEA(ordinal)))
        << name;
}

TEST_F(LibraryHost, EachCallRemovesItsArgumentsFromTheStack) {
  const auto text = [](const char* s) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s)); };
  const uint32_t e = text("");
  struct Call {
    const char* name;
    std::vector<uint32_t> args;
    uint32_t bytes;
  };
  // Posts first (ignored while stopped), then the settings, the count, the language and the stop.
  const Call calls[] = {
      {"Add_ANALYTICS_Event", {e, e, e, e, 1}, 20},
      {"Add_ANALYTICS_Timming", {e, e, e, e, 1, 1}, 24},
      {"Add_ANALYTICS_Social", {e, e, e, e}, 16},
      {"Add_ANALYTICS_Exception", {e, e, 1, 1}, 16},
      {"Add_ANALYTICS_PageView", {e, e, 1}, 12},
      {"Add_ANALYTICS_AppView", {text("s"), 1}, 8},
      {"EventNetrimise", {}, 0},
      {"Init_ANALYTICS", {text("1.0"), text(kTrackingId), text("Host"), e, 1}, 20},
      {"SetCustomLanguage", {text("ro-RO")}, 4},
      {"GetCustomLanguage", {}, 0},
      {"StopANALYTICSNow", {}, 0},
  };
  ASSERT_EQ(StackBytesRemoved(reinterpret_cast<const void*>(&CallerCleans), {1, 2}), 0u);
  for (const Call& c : calls) {
    const void* fn = reinterpret_cast<const void*>(GetProcAddress(lib_.module, c.name));
    ASSERT_NE(fn, nullptr) << c.name;
    EXPECT_EQ(StackBytesRemoved(fn, c.args), c.bytes) << c.name;
  }
  EXPECT_EQ(collector_.Received(), 0);
}

TEST_F(LibraryHost, NothingBeforeInitThenCountsAndOrderedBodies) {
  lib_.Add_ANALYTICS_Event("Main", "c", "a", "l", 1);
  EXPECT_EQ(lib_.EventNetrimise(), -4);
  lib_.Init_ANALYTICS("3.2", kTrackingId, "Host App", "mail", 1);
  EXPECT_EQ(lib_.EventNetrimise(), -1);  // the post before init made no worker

  lib_.Add_ANALYTICS_Event("Main", "Menu", "Open", "File", 7);
  lib_.Add_ANALYTICS_Event(nullptr, nullptr, nullptr, nullptr, -100);
  lib_.Add_ANALYTICS_Social("", std::string(60, 'n').c_str(), "like", "page");
  lib_.Add_ANALYTICS_Timming("", "load", "db", "cold", 120, 0x101);  // low byte 1: interactive
  lib_.Add_ANALYTICS_Exception("", "boom", 1, 256);                  // 256: not interactive
  lib_.Add_ANALYTICS_PageView("Home", "/p", 256);
  lib_.Add_ANALYTICS_AppView(nullptr, 1);  // nothing
  lib_.Add_ANALYTICS_AppView("", 1);       // nothing
  lib_.Add_ANALYTICS_AppView("About", 1);
  const int32_t queued = lib_.EventNetrimise();
  EXPECT_GE(queued, 1);
  EXPECT_LE(queued, 7);
  ASSERT_TRUE(Drained());

  const std::string ul = UserLanguage();
  const std::string app = "&ul=" + ul + "&sr=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                          std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "&av=3.2&an=Host%20App";
  const std::string head = std::string("&v=1&tid=UA%2D424242%2D7&cid=") + kKnownClientId;
  const std::vector<std::string> expected = {
      "qt=*&cd=Main" + head + "&t=event&cs=mail&ec=Menu&ea=Open&el=File&ev=7" + app + "&z=*",
      "qt=*" + head + "&t=event&cs=mail&el=" + app + "&z=*",
      "qt=*" + head + "&t=social&cs=mail&sn=" + std::string(50, 'n') + "&sa=like&st=page" + app + "&z=*",
      "qt=*" + head + "&t=timing&cs=mail&utc=load&utv=db&utt=120&utl=cold" + app + "&z=*",
      "qt=*" + head + "&t=exception&cs=mail&exd=boom&exf=1" + app + "&ni=1&z=*",
      "qt=*&cd=Home" + head + "&t=pageview&cs=mail" + app + "&ni=1&z=*",
      "qt=*&cd=About" + head + "&t=appview&cs=mail" + app + "&z=*",
  };
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), expected.size());
  for (size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hits[i].method, "POST");
    EXPECT_EQ(hits[i].path, "/collect");
    EXPECT_EQ(hits[i].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(Stable(hits[i].body), expected[i] + "\\r\\n\\r\\n");
  }
}

TEST_F(LibraryHost, HitInFlightIsCountedUntilAnswered) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  collector_.Hold(true);
  lib_.Add_ANALYTICS_Event("", "first", "a", "", 1);
  ASSERT_TRUE(collector_.WaitForReceived(1));
  EXPECT_EQ(lib_.EventNetrimise(), 1);
  lib_.Add_ANALYTICS_Event("", "second", "a", "", 2);
  EXPECT_EQ(lib_.EventNetrimise(), 2);
  EXPECT_EQ(collector_.Received(), 1);  // one request in flight at a time
  collector_.Hold(false);
  ASSERT_TRUE(Drained());
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(Field(hits[0].body, "ec"), "first");
  EXPECT_EQ(Field(hits[1].body, "ec"), "second");
}

TEST_F(LibraryHost, QueuedHitsGoOutWithTheSettingsOfTheLatestInit) {
  lib_.Init_ANALYTICS("1", "UA-1-1", "Host", "", 0);
  collector_.Hold(true);
  lib_.Add_ANALYTICS_Event("", "inflight", "a", "", 1);
  ASSERT_TRUE(collector_.WaitForReceived(1));
  lib_.Add_ANALYTICS_Event("", "waiting", "a", "", 1);
  lib_.Init_ANALYTICS("1", "UA-2-2", "Host", "", 0);
  collector_.Hold(false);
  ASSERT_TRUE(Drained());
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(Field(hits[0].body, "tid"), "UA%2D1%2D1");  // built before the change
  EXPECT_EQ(Field(hits[1].body, "tid"), "UA%2D2%2D2");
}

TEST_F(LibraryHost, FailedHitIsResentAndBlocksTheOthers) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  collector_.Script("500,404,500,200");
  lib_.Add_ANALYTICS_Event("", "A", "a", "", 1);
  lib_.Add_ANALYTICS_Event("", "B", "a", "", 2);
  lib_.Add_ANALYTICS_Event("", "C", "a", "", 3);
  ASSERT_TRUE(Drained());
  const auto hits = collector_.Log();
  std::string order;
  for (const auto& h : hits) order += Field(h.body, "ec");
  EXPECT_EQ(order, "AAAABC");
  long long lastQt = -1;
  for (size_t i = 0; i < 4 && i < hits.size(); ++i) {
    const long long qt = std::stoll(Field(hits[i].body, "qt"));
    EXPECT_GT(qt, lastQt) << "attempt " << i;
    lastQt = qt;
  }
}

// A collector that is down for 3 s. The head hit is tried again 10 ms after its first failure and
// then after twice the last wait, so the outage sees at most nine attempts (the k-th attempt comes at
// least 10 x (2^(k-1) - 1) ms after the first), not one every 10 ms. Then every hit arrives, in order.
TEST_F(LibraryHost, OutageIsRetriedAtAGrowingPaceThenEveryHitArrivesInOrder) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  collector_.FailFor(3'000);
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) lib_.Add_ANALYTICS_Event("", name, "a", "", 1);
  ASSERT_TRUE(Drained());
  const int failed = collector_.Failed();
  EXPECT_GE(failed, 2);
  EXPECT_LE(failed, 9);
  std::string order;
  for (const auto& h : collector_.Log()) order += Field(h.body, "ec");
  EXPECT_EQ(order, std::string(failed + 1, 'A') + "BCDEF");
}

// Each hit's retries start again from the first wait: the seven failures of the second hit cost about
// 1.3 s as those of the first did (paced on from the first hit's count, they would take over two
// minutes and the drain would run out).
TEST_F(LibraryHost, EachHitStartsItsRetriesFromTheFirstWait) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  const std::string sevenFailures = "500,500,500,500,500,500,500,";
  collector_.Script(sevenFailures + "200," + sevenFailures + "200");
  lib_.Add_ANALYTICS_Event("", "A", "a", "", 1);
  lib_.Add_ANALYTICS_Event("", "B", "a", "", 2);
  ASSERT_TRUE(Drained());
  std::string order;
  for (const auto& h : collector_.Log()) order += Field(h.body, "ec");
  EXPECT_EQ(order, "AAAAAAAABBBBBBBB");
}

TEST_F(LibraryHost, StopDrainsThenStaysStoppedUntilInit) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  collector_.Script("500,500");
  for (int i = 0; i < 5; ++i) lib_.Add_ANALYTICS_Event("", "S", "a", "", i);
  lib_.StopANALYTICSNow();
  EXPECT_EQ(collector_.Received(), 7);  // every hit delivered before it returned
  EXPECT_EQ(lib_.EventNetrimise(), -4);
  lib_.StopANALYTICSNow();  // nothing to wait for
  EXPECT_EQ(lib_.EventNetrimise(), -4);
  lib_.Add_ANALYTICS_Event("", "ignored", "a", "", 1);
  EXPECT_EQ(lib_.EventNetrimise(), -4);

  lib_.Init_ANALYTICS("2", kTrackingId, "Host", "", 0);
  EXPECT_EQ(lib_.EventNetrimise(), -1);  // a new worker comes with the next post
  lib_.Add_ANALYTICS_Event("", "again", "a", "", 1);
  ASSERT_TRUE(Drained());
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), 8u);
  EXPECT_EQ(Field(hits[7].body, "ec"), "again");
}

TEST_F(LibraryHost, ClientIdWrittenOnceAndReused) {
  SetStoredClientId(nullptr);
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  lib_.Add_ANALYTICS_Event("", "one", "a", "", 1);
  ASSERT_TRUE(Drained());
  const std::string made = StoredClientId();
  EXPECT_TRUE(
      std::regex_match(made, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
      << made;

  // A fresh load of the library reads the stored id again.
  lib_.StopANALYTICSNow();
  FreeLibrary(lib_.module);
  lib_.Load();
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  lib_.Add_ANALYTICS_Event("", "two", "a", "", 1);
  ASSERT_TRUE(Drained());
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(Field(hits[0].body, "cid"), made);
  EXPECT_EQ(Field(hits[1].body, "cid"), made);
  EXPECT_EQ(StoredClientId(), made);
}

// A host that stops and unloads the library, then loads it again at another address, is served by the
// new copy: nothing of the first copy (its window class) is used any more.
TEST_F(LibraryHost, ReloadedAtAnotherAddressStillDelivers) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  lib_.Add_ANALYTICS_Event("", "first", "a", "", 1);
  ASSERT_TRUE(Drained());
  lib_.StopANALYTICSNow();
  void* const oldBase = lib_.module;
  FreeLibrary(lib_.module);
  // Occupy the address the library had, so that it must load elsewhere.
  void* const blocker = VirtualAlloc(oldBase, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_EQ(blocker, oldBase);
  lib_.Load();
  VirtualFree(blocker, 0, MEM_RELEASE);
  ASSERT_NE(static_cast<void*>(lib_.module), oldBase);
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  lib_.Add_ANALYTICS_Event("", "second", "a", "", 1);
  ASSERT_TRUE(Drained());
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(Field(hits[1].body, "ec"), "second");
}

TEST_F(LibraryHost, BracedStoredClientIdIsReplaced) {
  const std::string braced = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
  SetStoredClientId(braced.c_str());
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  lib_.Add_ANALYTICS_Event("", "one", "a", "", 1);
  ASSERT_TRUE(Drained());
  const std::string stored = StoredClientId();
  EXPECT_EQ(stored.size(), 36u);
  EXPECT_NE(stored, braced);
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(Field(hits[0].body, "cid"), stored);
}

TEST_F(LibraryHost, CustomLanguagePerTrackingId) {
  if (auto key = Registry().Open(RegHive::CurrentUser, std::string(kAnalyticsKey) + "\\" + kTrackingId,
                                 RegAccess::ReadWrite, false))
    key->DeleteValue("lang");
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  const char* none = lib_.GetCustomLanguage();
  EXPECT_STREQ(none, "en-US");
  lib_.SetCustomLanguage("  fr-FR \t");
  const char* tag = lib_.GetCustomLanguage();
  char copy[16] = {};
  std::strncpy(copy, tag, sizeof copy - 1);  // read after the call returned
  EXPECT_STREQ(copy, "fr-FR");
  auto key = Registry().Open(RegHive::CurrentUser, std::string(kAnalyticsKey) + "\\" + kTrackingId,
                             RegAccess::Read, false);
  ASSERT_TRUE(key);
  EXPECT_EQ(ReadString(*key, "lang"), "fr-FR");
  lib_.Init_ANALYTICS("1", "UA-1-1", "Other", "", 0);
  EXPECT_STREQ(lib_.GetCustomLanguage(), "en-US");
  EXPECT_EQ(collector_.Received(), 0);  // the tag is never sent
}

// A host thread still reading the text it was given while another thread asks for the tag again (after a
// change of the same length, which an overwritten buffer would take in place) reads what it was given.
TEST_F(LibraryHost, CustomLanguageTextOutlivesAnotherThreadsCall) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  lib_.SetCustomLanguage("de-DE");
  const char* first = lib_.GetCustomLanguage();
  lib_.SetCustomLanguage("it-IT");
  struct Other {
    Library* lib;
    const char* text = nullptr;
    static DWORD WINAPI Run(void* self) {
      auto* o = static_cast<Other*>(self);
      o->text = o->lib->GetCustomLanguage();
      return 0;
    }
  } other{&lib_};
  const HANDLE thread = CreateThread(nullptr, 0, &Other::Run, &other, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  ASSERT_NE(other.text, nullptr);
  EXPECT_STREQ(other.text, "it-IT");
  EXPECT_STREQ(first, "de-DE");
}

TEST_F(LibraryHost, UnloadWithoutStopKeepsTheWorkerInLoadedCode) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  collector_.Hold(true);
  lib_.Add_ANALYTICS_Event("", "late", "a", "", 1);
  ASSERT_TRUE(collector_.WaitForReceived(1));
  FreeLibrary(lib_.module);  // the host forgets to stop
  EXPECT_NE(GetModuleHandleA(kLibrary), nullptr) << "the running worker holds the library";
  collector_.Hold(false);

  // Loading it again reaches the same engine, whose worker delivers the hit and can still be stopped;
  // then the library really unloads (see TearDown).
  lib_.Load();
  ASSERT_TRUE(Drained());
  EXPECT_EQ(collector_.Received(), 1);
}

TEST_F(LibraryHost, PostAfterTheWorkerEndedStartsANewOne) {
  lib_.Init_ANALYTICS("1", kTrackingId, "Host", "", 0);
  const std::set<DWORD> before = OtherThreads();
  collector_.Hold(true);
  lib_.Add_ANALYTICS_Event("", "lost", "a", "", 1);
  ASSERT_TRUE(collector_.WaitForReceived(1));

  // A quit message ends the worker (as a failure of its loop would): the hit in flight is dropped.
  const std::set<DWORD> workers = NewThreadsWithMessageWindows(before);
  ASSERT_EQ(workers.size(), 1u) << "the worker owns its request's window";
  const DWORD worker = *workers.begin();
  const HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, worker);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(PostThreadMessageA(worker, WM_QUIT, 0, 0));
  EXPECT_EQ(WaitForSingleObject(thread, 20'000), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(lib_.EventNetrimise(), 0);
  collector_.Hold(false);

  lib_.Add_ANALYTICS_Event("", "after", "a", "", 2);
  ASSERT_TRUE(Drained());
  const auto hits = collector_.Log();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(Field(hits[0].body, "ec"), "lost");
  EXPECT_EQ(Field(hits[1].body, "ec"), "after");
}

}  // namespace
}  // namespace kestrova::test

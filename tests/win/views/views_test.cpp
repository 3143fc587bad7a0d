// The Settings window and the suggestion dialog, driven in-process under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ignore_list.h"
#include "catalogue/installed_apps_win.h"
#include "catalogue/suggestions.h"
#include "foundation/date_time.h"
#include "foundation/environment_win.h"
#include "foundation/memory_settings_store.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "net/conect_php_win.h"
#include "unit/selfupdate/fake_autorun.h"
#include "views/settings_win.h"
#include "views/suggest_apps_win.h"
#include "win/analytics/collector_client_win.h"
#include "win/machine_overrides_guard.h"
#include "win/views/stored_settings.h"
#include "win/views/window_script_win.h"

namespace kestrova::test {
namespace {

// The item count of a list box, as LB_GETCOUNT reports it.
int ListCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

// Stored settings are removed before and after each test, since the registry prefix is shared with
// later tests.
class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override { ForgetSettings(); }
  void TearDown() override { ForgetSettings(); }
};

TEST_F(SettingsWindow, ShowsStoredValuesAndStoresChangesAtClose) {
  auto settings = Key(kSettingsKey);
  // Written before the form is created, so the window shows them: updT 7 is expected to select the
  // kDaily item.
  WriteInteger(*settings, "updT", 7);
  WriteBool(*settings, "nfa", false);

  FakeAutorun autorun;
  std::vector<IgnoredEntry> ignored = {{"archive", "Archive Manager 4.1"}, {"cleaner", "Disk Cleaner 2.0"}};
  std::vector<std::string> deleted;
  // Both stay at their start values unless the callbacks run; the checks after close expect 7 and
  // 1.
  int switchedTo = -1, suggestionsOpened = 0;
  SettingsConnections connections;
  connections.ignoredUpdates = [&] { return ignored; };
  connections.deleteIgnoredUpdate = [&](const IgnoredEntry& entry) { deleted.push_back(entry.valueName); };
  connections.languages = [] {
    return std::vector<SettingsConnections::Language>{{"English", 9}, {"German", 7}, {"Romanian", 24}};
  };
  connections.currentLocaleId = [] { return 7; };
  connections.switchLanguageAndRestart = [&](int id) { switchedTo = id; };
  connections.suggestApps = [&] { ++suggestionsOpened; };
  TfSettings form(autorun, connections);
  ASSERT_TRUE(form.Create());

  // Taken before the window shows, so the stored update time can be checked as not earlier.
  const double before = NowDateTime();
  int selectedOnShow = -1, ignoredOnShow = -1;
  // Steps run in order while the modal window is up; the steps that only test a condition hold the
  // script until the clicks posted before them have taken effect.
  WindowScript script({
      [&] {
        selectedOnShow = static_cast<int>(SendMessageA(form.UpdatesList(), CB_GETCURSEL, 0, 0));
        ignoredOnShow = ListCount(form.IgnoredUpdatesList());
        PostClick(form.AutoUpdateLabel().hwnd());  // off: the warning comes up
        return true;
      },
      [&] { return !form.Options().autoUpdate; },
      [&] {
        PostClick(form.AutoUpdateCheck().hwnd());  // on again: no warning
        PostClick(form.AutoUpdateCheck().hwnd());  // and off
        PostClick(form.DelShortcutsCheck().hwnd());
        return true;
      },
      [&] { return !form.Options().delShortcuts; },
      [&] {
        PostClick(form.SuggestLink().hwnd());
        // Index 1 is the second ignored entry, whose value name "cleaner" the callback is expected
        // to receive.
        SendMessageA(form.IgnoredUpdatesList(), LB_SETCURSEL, 1, 0);
        PostMessageA(form.IgnoredUpdatesList(), WM_KEYDOWN, VK_DELETE, 0);
        // Combo item 2 is the one the test expects stored as kWeekly at close.
        SendMessageA(form.UpdatesList(), CB_SETCURSEL, 2, 0);
        return true;
      },
      [&] { return ListCount(form.IgnoredUpdatesList()) == 1; },
      [&] {
        PostClick(form.CloseSettingsButton().hwnd());
        return true;
      },
  });
  form.ShowModal();
  EXPECT_TRUE(script.finished());
  // The first click warned; the second (on again) did not; the third (off) warned again.
  EXPECT_EQ(script.dialogs(), (std::vector<std::string>{kAutorunOffMessage, kAutorunOffMessage}));
  EXPECT_EQ(selectedOnShow, kDaily);
  EXPECT_EQ(ignoredOnShow, 2);
  EXPECT_EQ(deleted, std::vector<std::string>{"cleaner"});
  EXPECT_EQ(suggestionsOpened, 1);
  // The language callback gets the selected language's id at close, 7 here, though the selection
  // was never changed.
  EXPECT_EQ(switchedTo, 7);

  // Reopened to read what the form wrote when it closed.
  settings = Key(kSettingsKey);
  EXPECT_EQ(ReadBool(*settings, "autoUpdate"), false);
  EXPECT_EQ(ReadBool(*settings, "delShortcuts"), false);
  EXPECT_EQ(ReadBool(*settings, "nfa"), false);
  EXPECT_EQ(ReadInteger(*settings, "updT"), kWeekly);
  EXPECT_GE(ReadUpdateTime(Registry()), before);
  // Auto-update off at close gives exactly one remove call and no other.
  EXPECT_EQ(autorun.calls, std::vector<std::string>{"remove"});
  EXPECT_EQ(SendMessageA(form.LanguageList(), CB_GETCURSEL, 0, 0), 1);  // German, the current one

  // Shown again: the list is filled anew and closing without changes stores the same values again.
  ignored = {{"browser", "Browser 9"}};
  // Second showing of the same form: its ignore list now has one entry, and closing with
  // CloseButton stores the settings and removes autorun again.
  WindowScript again({[&] {
    ignoredOnShow = ListCount(form.IgnoredUpdatesList());
    PostClick(form.CloseButton().hwnd());
    return true;
  }});
  form.ShowModal();
  EXPECT_EQ(ignoredOnShow, 1);
  EXPECT_EQ(ReadInteger(*Key(kSettingsKey), "updT"), kWeekly);
  EXPECT_EQ(autorun.calls, (std::vector<std::string>{"remove", "remove"}));
}

// Deleting an application's entry takes its version entries from the store as well, while the list
// still shows them until it is filled again: a later Delete must still remove what the user selected.
TEST_F(SettingsWindow, DeleteRemovesTheSelectedEntryAfterOneThatTookMore) {
  MemorySettingsStore store;
  // Three stored entries: Disk Cleaner's version entry, its application entry written by hand
  // under value name "12", and Archive Manager's entry under "30".
  AddIgnore(store, "12", "Disk Cleaner", "2.0");
  WriteString(*store.Open(RegHive::CurrentUser, kIgnoreKey, RegAccess::ReadWrite, true), "12",
              "Disk Cleaner");
  AddIgnore(store, "30", "Archive Manager", "");
  ASSERT_EQ(ListIgnored(store).size(), 3u);

  FakeAutorun autorun;
  SettingsConnections connections;
  connections.ignoredUpdates = [&] { return ListIgnored(store); };
  connections.deleteIgnoredUpdate = [&](const IgnoredEntry& entry) {
    DeleteIgnoredOnKey(store, VK_DELETE, &entry);
  };
  TfSettings form(autorun, connections);
  ASSERT_TRUE(form.Create());
  const HWND list = form.IgnoredUpdatesList();
  // Selects the item whose text matches exactly and posts Delete to the list; the result tells
  // whether the text was listed at all.
  const auto deleteItem = [list](const char* text) {
    const LRESULT item =
        SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    PostMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
    return item >= 0;
  };
  std::vector<IgnoredEntry> storedAfterFirst;
  std::vector<std::string> listedAtEnd;
  WindowScript script({
      [&] { return deleteItem("Disk Cleaner"); },
      [&] { return ListCount(list) == 2; },
      [&] {
        // Read after the first Delete has left two lines in the list.
        storedAfterFirst = ListIgnored(store);
        // The list still shows Disk Cleaner's version line, which the store no longer holds, so
        // list positions and store entries no longer line up; this Delete must still remove value
        // "30".
        return deleteItem("Archive Manager");
      },
      [&] { return ListCount(list) == 1; },
      [&] {
        // The one line left is the version line the store dropped along with the first Delete.
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        listedAtEnd.push_back(text);
        PostClick(form.CloseSettingsButton().hwnd());
        return true;
      },
  });
  form.ShowModal();
  EXPECT_TRUE(script.finished());
  ASSERT_EQ(storedAfterFirst.size(), 1u);  // the application's entry took its version entry along
  EXPECT_EQ(storedAfterFirst[0].valueName, "30");
  EXPECT_TRUE(ListIgnored(store).empty());  // the second Delete removed "Archive Manager"
  EXPECT_EQ(listedAtEnd, std::vector<std::string>{"Disk Cleaner (ignoring version 2.0)"});
}

// Uninstall entries of the user, with icons from files every Wine prefix has.
void WriteSampleEntries() {
  const std::string notepad = "C:\\windows\\notepad.exe";
  // hiding names a value written as 0 on that entry; entries without it get no such value.
  struct Entry {
    const char* subkey;
    const char* name;
    std::string icon;
    const char* hiding;
  } entries[] = {
      {"kt-alpha", "Alpha Paint", notepad, nullptr},
      {"kt-beta", "beta notes", "C:\\windows\\system32\\winver.exe,0", nullptr},
      {"kt-ms", "Microsoft Thing", notepad, nullptr},
      {"kt-self", "Kestrova Updater", notepad, nullptr},
      {"kt-cat", "Catalogued App 2", notepad, nullptr},
      {"kt-sys", "Hidden System Part", notepad, "SystemComponent"},
      {"kt-norm", "Hidden NoRemove", notepad, "NoRemove"},
      {"kt-quoted", "Quoted Icon", "\"" + notepad + "\",0", nullptr},
      {"kt-noicon", "No Icon", "", nullptr},
  };
  // Each entry is a subkey of the current user's uninstall key; TearDown deletes the same subkeys.
  for (const auto& e : entries) {
    auto key = Registry().Open(RegHive::CurrentUser, std::string(kUninstallKey) + "\\" + e.subkey,
                               RegAccess::ReadWrite, true);
    // ASSERT_NE in a void function ends this function on failure, leaving the later entries
    // unwritten.
    ASSERT_NE(key, nullptr);
    WriteString(*key, "DisplayName", e.name);
    // No Icon gets no DisplayIcon value at all, not an empty one.
    if (!e.icon.empty()) WriteString(*key, "DisplayIcon", e.icon);
    if (e.hiding) WriteInteger(*key, e.hiding, 0);
  }
}

// Keeps only the shown rows that WriteSampleEntries made, in shown order, so entries already
// present in the prefix do not change the comparison.
std::vector<std::string> OurRowNames(const TfSuggestApps& dialog) {
  static const std::vector<std::string> ours = {"Alpha Paint",      "beta notes",       "Microsoft Thing",
                                                "Kestrova Updater", "Catalogued App 2", "Hidden System Part",
                                                "Hidden NoRemove",  "Quoted Icon",      "No Icon"};
  std::vector<std::string> names;
  for (TReplicatorSuggest* row : dialog.ShownRows())
    if (std::find(ours.begin(), ours.end(), row->record().displayName) != ours.end())
      names.push_back(row->record().displayName);
  return names;
}

// The callers read the rows right after this call, without handling messages, so the dialog must
// refilter on the text change itself.
void SetSearch(const TfSuggestApps& dialog, const char* text) { SetWindowTextA(dialog.SearchField(), text); }

class SuggestionDialog : public ::testing::Test {
 protected:
  // Base URL override: the collector's URL up to, not including, its last '/', so the dialog's
  // requests reach the collector.
  void SetUp() override {
    WriteSampleEntries();
    ForgetSettings();
    collector_.Reset();
    std::string base = collector_.url();
    base.resize(base.rfind('/'));
    overrides_.emplace(kBaseUrlOverride, base);
  }
  void TearDown() override {
    // Resetting the optional ends the override before the settings and uninstall keys are removed.
    overrides_.reset();
    ForgetSettings();
    for (const char* subkey :
         {"kt-alpha", "kt-beta", "kt-ms", "kt-self", "kt-cat", "kt-sys", "kt-norm", "kt-quoted", "kt-noicon"})
      RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kUninstallKey) + "\\" + subkey).c_str());
  }

  // Only requests to /submit-new-apps.php count as uploads; other hits in the log are ignored.
  std::vector<ReceivedHit> Uploads() {
    std::vector<ReceivedHit> uploads;
    for (const ReceivedHit& hit : collector_.Log())
      if (hit.path == "/submit-new-apps.php") uploads.push_back(hit);
    return uploads;
  }

  Collector collector_;
  std::optional<kestrova::testing::OverridesGuard> overrides_;
  HICON fallback_ = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
};

TEST_F(SuggestionDialog, ListsWhatTheCatalogueLacksFiltersAndSendsMarkedNamesOnce) {
  std::vector<std::string> shownAtOpen, afterSearch, withMicrosoft;
  // Each flag starts at the opposite of its expected value, so a step that never ran shows up as a
  // failure.
  bool hintWhenEmpty = false, hintAfterSearch = true, notFound = false, notFoundCleared = false;
  std::string alphaCaption;
  std::unique_ptr<WindowScript> script;
  // The callback only builds the script; ShowSuggestApps returns after the dialog is done, and the
  // results are checked from here on.
  ShowSuggestApps({"Catalogued App", "Other"}, fallback_, [&](TfSuggestApps& dialog) {
    script = std::make_unique<WindowScript>(std::vector<WindowScript::Step>{
        [&] { return dialog.RowsComplete(); },
        [&] {
          shownAtOpen = OurRowNames(dialog);
          hintWhenEmpty = IsWindowVisible(dialog.SearchHint().hwnd()) != FALSE;
          // Upper-case "ALPHA" is expected to keep Alpha Paint, so the search ignores case.
          SetSearch(dialog, "ALPHA");
          afterSearch = OurRowNames(dialog);
          hintAfterSearch = IsWindowVisible(dialog.SearchHint().hwnd()) != FALSE;
          SetSearch(dialog, "no such thing");
          notFound = dialog.NotInstalledHintShown();
          PostClick(dialog.HideMicrosoftCheck().hwnd());  // while the not-installed hint is shown
          return true;
        },
        [&] { return !dialog.HideMicrosoft() && dialog.RowsComplete(); },
        [&] {
          // Unticking the Microsoft box is expected to have removed the not-installed hint.
          notFoundCleared = !dialog.NotInstalledHintShown();
          withMicrosoft = OurRowNames(dialog);
          PostClick(dialog.RowOf("Alpha Paint")->suggestButton().hwnd());
          PostClick(dialog.RowOf("beta notes")->suggestButton().hwnd());
          PostClick(dialog.RowOf("beta notes")->suggestButton().hwnd());  // taken back before Done
          return true;
        },
        [&] {
          // beta notes must be back at state 0 after its second click; for Alpha Paint only
          // IsMarked is checked.
          return dialog.RowOf("beta notes")->record().suggestState == 0 &&
                 IsMarked(dialog.RowOf("Alpha Paint")->record().suggestState);
        },
        [&] {
          return dialog.RowOf("Alpha Paint")->record().icon != nullptr;
        },  // icons arrive from the worker
        [&] {
          // A marked row's button reads Undo.
          alphaCaption = dialog.RowOf("Alpha Paint")->suggestButton().Caption();
          PostClick(dialog.DoneButton().hwnd());
          return true;
        },
    });
  });
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->finished());
  // Done brings up exactly one thanks dialog.
  EXPECT_EQ(script->dialogs(), std::vector<std::string>{kSuggestThanks});
  EXPECT_EQ(shownAtOpen, (std::vector<std::string>{"Alpha Paint", "beta notes"}));
  EXPECT_TRUE(hintWhenEmpty);
  EXPECT_EQ(afterSearch, std::vector<std::string>{"Alpha Paint"});
  EXPECT_FALSE(hintAfterSearch);
  EXPECT_TRUE(notFound);
  EXPECT_TRUE(notFoundCleared);
  EXPECT_EQ(withMicrosoft, (std::vector<std::string>{"Alpha Paint", "beta notes", "Microsoft Thing"}));
  // Unticking the box stored hidems as false.
  EXPECT_EQ(ReadBool(*Key(kSettingsKey), "hidems"), false);
  EXPECT_EQ(alphaCaption, "Undo");

  auto suggested = Key(kSuggestedKey);
  EXPECT_EQ(ReadInteger(*suggested, "Alpha Paint"), 3);
  EXPECT_EQ(ReadInteger(*suggested, "beta notes"), 0);
  // The upload arrives after Done has returned, so messages are handled until the collector has
  // logged it.
  ASSERT_TRUE(WaitUntil([&] {
    ProcessMessages();
    return !Uploads().empty();
  }));
  const auto uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  const std::string& body = uploads[0].body;
  EXPECT_NE(body.find("name=\"APPS\""), std::string::npos) << body;
  // The pattern holds literal backslash-r backslash-n sequences, not CR LF, while the character
  // after the name is a real tab.
  EXPECT_NE(body.find("Content-Type: application/quorbix\\r\\n\\r\\nAlpha Paint\t\\r\\n"), std::string::npos)
      << body;
  // The temporary file named in the part is gone.
  const std::string marker = "filename=\"";
  // The filename attribute's value runs from just after the marker to the next quote.
  const size_t at = body.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string file =
      body.substr(at + marker.size(), body.find('"', at + marker.size()) - at - marker.size());
  EXPECT_EQ(LowerAscii(file.substr(file.size() - 4)), ".tmp") << file;
  // The temporary file named in the request no longer exists once the upload has been sent.
  EXPECT_FALSE(FileExists(file)) << file;

  // A later run: the sent mark shows as "Undo"; Undo then Suggest again does not send it again.
  collector_.Reset();
  std::string captionAtOpen;
  // The second run's rows show the stored mark from the first run, so Alpha Paint's button starts
  // as Undo.
  ShowSuggestApps({}, fallback_, [&](TfSuggestApps& dialog) {
    script = std::make_unique<WindowScript>(std::vector<WindowScript::Step>{
        [&] { return dialog.RowsComplete(); },
        [&] {
          captionAtOpen = dialog.RowOf("Alpha Paint")->suggestButton().Caption();
          PostClick(dialog.RowOf("Alpha Paint")->suggestButton().hwnd());
          return true;
        },
        [&] { return dialog.RowOf("Alpha Paint")->record().suggestState == 0; },
        [&] {
          // Suggest after Undo gives state 2; Done then leaves the stored 3 untouched and sends no
          // request.
          PostClick(dialog.RowOf("Alpha Paint")->suggestButton().hwnd());
          return true;
        },
        [&] { return dialog.RowOf("Alpha Paint")->record().suggestState == 2; },
        [&] {
          PostClick(dialog.DoneButton().hwnd());
          return true;
        },
    });
  });
  EXPECT_EQ(captionAtOpen, "Undo");
  EXPECT_EQ(script->dialogs(), std::vector<std::string>{kSuggestThanks});
  EXPECT_EQ(ReadInteger(*Key(kSuggestedKey), "Alpha Paint"), 3);
  // Nothing was sent: a request would have reached the collector within the wait of the first run.
  for (int i = 0; i < 50; ++i) ProcessMessages();
  EXPECT_TRUE(Uploads().empty());
}

TEST_F(SuggestionDialog, ClosingAtOnceStopsTheIconThread) {
  // Many rows keep the worker busy; the dialog closes before it is through, and the run ends.
  const int kMany = 400;
  // 400 uninstall entries sharing one icon source, enough to keep the icon worker busy.
  for (int i = 0; i < kMany; ++i) {
    auto key =
        Registry().Open(RegHive::CurrentUser, std::string(kUninstallKey) + "\\kt-many" + std::to_string(i),
                        RegAccess::ReadWrite, true);
    WriteString(*key, "DisplayName", "Many " + std::to_string(i));
    WriteString(*key, "DisplayIcon", "C:\\windows\\system32\\shell32.dll,3");
  }
  int rowsAtOpen = 0, rows = 0, iconsAtClose = -1;
  std::unique_ptr<WindowScript> script;
  ShowSuggestApps({}, fallback_, [&](TfSuggestApps& dialog) {
    // Read at once in the callback: fewer rows than entries means the rest are added in later
    // turns.
    rowsAtOpen = dialog.RowCount();
    script = std::make_unique<WindowScript>(std::vector<WindowScript::Step>{
        [&] { return dialog.RowsComplete(); },  // the rest of the rows follow in turns
        [&] {
          rows = dialog.RowCount();
          iconsAtClose = 0;
          // Counts rows whose icon has arrived by the time Close is clicked.
          for (TReplicatorSuggest* row : dialog.ShownRows()) iconsAtClose += row->record().icon ? 1 : 0;
          // Closed while icons are still missing; the test only ends if ShowSuggestApps returns
          // anyway.
          PostClick(dialog.CloseButton().hwnd());
          return true;
        }});
  });
  // Entries are removed before the checks, so failing expectations leave none behind.
  for (int i = 0; i < kMany; ++i)
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kUninstallKey) + "\\kt-many" + std::to_string(i)).c_str());
  EXPECT_LT(rowsAtOpen, kMany);
  EXPECT_GE(rows, kMany);
  // Fewer icons than rows shows the worker had not finished when the dialog closed.
  EXPECT_LT(iconsAtClose, rows);
}

// Counts the suggestion rows created on this thread while it exists.
class RowCreations {
 public:
  // Installs a CBT hook on this thread only and zeroes the count; the count is static because the
  // hook procedure gets no object.
  RowCreations() : hook_(SetWindowsHookExA(WH_CBT, Count, nullptr, GetCurrentThreadId())) { count_ = 0; }
  ~RowCreations() { UnhookWindowsHookEx(hook_); }
  RowCreations(const RowCreations&) = delete;
  RowCreations& operator=(const RowCreations&) = delete;
  bool Hooked() const { return hook_ != nullptr; }
  // Returns the rows counted since the last call and starts counting again from 0.
  int Taken() {
    const int taken = count_;
    count_ = 0;
    return taken;
  }

 private:
  // HCBT_CREATEWND comes before each window is created; only windows of class TReplicatorSuggest
  // are counted, and the hook chain is always continued.
  static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam) {
    char name[64] = {};
    if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name) &&
        std::string(name) == "TReplicatorSuggest")
      ++count_;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // One count for all instances: two objects hooked at once would both add into it.
  static inline int count_ = 0;
  HHOOK hook_;
};

// A long list is built in turns: neither ticking "Hide all Microsoft applications" nor typing a first
// letter while it is being built builds every row at once, and the rows still complete in turns.
// The dialog reads "hidems" from a clean account: Microsoft's applications start hidden.
class SuggestionRows : public SettingsWindow {};

TEST_F(SuggestionRows, AreBuiltInTurnsAfterATickOrAFirstLetter) {
  constexpr int kRecords = 300;
  InstalledAppList records;
  for (int i = 0; i < kRecords; ++i) {
    auto record = std::make_unique<TOneInstalledApp>();
    // 1000 + i with its first digit dropped gives three digits: i = 7 gives "007", i = 299 gives
    // "299".
    const std::string number = std::to_string(1000 + i).substr(1);
    // Every tenth record is a Microsoft part and the rest alternate: i = 0 is "Microsoft Part
    // 000", i = 1 "Odd Tool 001", i = 2 "Even Tool 002".
    record->displayName = (i % 10 == 0 ? "Microsoft Part " : i % 2 ? "Odd Tool " : "Even Tool ") + number;
    record->listed = 1;
    records.push_back(std::move(record));
  }
  const auto names = [](const TfSuggestApps& dialog) {
    std::vector<std::string> shown;
    for (TReplicatorSuggest* row : dialog.ShownRows()) shown.push_back(row->record().displayName);
    return shown;
  };
  // Records in their original order that pass the Microsoft filter (a name starting with
  // "Microsoft") and whose lower-cased name contains search; search must already be lower case.
  const auto expected = [&](bool withMicrosoft, const std::string& search) {
    std::vector<std::string> shown;
    for (const auto& record : records) {
      const std::string& name = record->displayName;
      if ((withMicrosoft || name.find("Microsoft") != 0) &&
          LowerAscii(name).find(search) != std::string::npos)
        shown.push_back(name);
    }
    return shown;
  };
  const struct {
    const char* action;
    std::function<void(TfSuggestApps&)> act;
    bool withMicrosoft;
    std::string search;
  } cases[] = {
      {"tick", [](TfSuggestApps& dialog) { dialog.iCbHideMicrosoftClick(); }, true, ""},
      {"first letter", [](TfSuggestApps& dialog) { SetSearch(dialog, "D"); }, false, "d"},
      {"tick after a letter",
       [](TfSuggestApps& dialog) {
         SetSearch(dialog, "e");
         dialog.iCbHideMicrosoftClick();
       },
       true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    ForgetSettings();  // Microsoft's applications hidden
    TfSuggestApps dialog;
    ASSERT_TRUE(dialog.Create());
    RowCreations created;
    ASSERT_TRUE(created.Hooked());
    // Counting started after Create, so the first Taken holds only the rows built inside
    // FillSuggestList.
    dialog.FillSuggestList(&records);
    const int firstTurn = created.Taken();
    ASSERT_GT(firstTurn, 0);
    ASSERT_LT(firstTurn, kRecords / 2);  // the list is longer than a turn
    c.act(dialog);
    // At most one fresh first turn: no row was built only to be thrown away.
    EXPECT_LE(created.Taken(), firstTurn);
    // Right after the action the dialog still holds only part of the list.
    EXPECT_LT(dialog.RowCount(), kRecords / 2);
    // Later turns run from the message loop, so messages are handled until the rows are complete.
    ASSERT_TRUE(WaitUntil([&] {
      ProcessMessages();
      return dialog.RowsComplete();
    }));
    EXPECT_GT(created.Taken(), 0);  // the rest came in the following turns
    EXPECT_EQ(names(dialog), expected(c.withMicrosoft, c.search));
    int top = 0;  // placed one under the other without gaps
    for (TReplicatorSuggest* row : dialog.ShownRows()) {
      EXPECT_EQ(row->BoundsInParent().top, top) << row->record().displayName;
      // Each row takes kHeight plus a 5-pixel gap: the third row's top is 2 * (kHeight + 5).
      top += TReplicatorSuggest::kHeight + 5;
    }
  }
  // Each dialog is destroyed at the end of its loop pass, after which no record may still point at
  // a row.
  for (const auto& record : records) EXPECT_EQ(record->suggestRow, nullptr);
}

// Both machine views under 64-bit Windows (a 32-bit process in a 64-bit prefix): an application in
// both is listed twice, side by side once sorted.
TEST(InstalledAppsScan, ReadsBothMachineViewsUnderSixtyFourBitWindows) {
  ASSERT_TRUE(IsRunningUnder64BitEmulation()) << "the test prefix is expected to be 64-bit";
  const std::string path = std::string(kUninstallKey) + "\\kt-both";
  // The same subkey goes into the 32-bit and the 64-bit view of the machine hive.
  for (bool view64 : {false, true}) {
    auto key = Registry().Open(RegHive::LocalMachine, path, RegAccess::ReadWrite, true, view64);
    ASSERT_NE(key, nullptr);
    WriteString(*key, "DisplayName", "Both Views App");
    WriteString(*key, "DisplayIcon", "C:\\windows\\notepad.exe");
  }
  InstalledAppList list;
  ScanInstalledApps(list);
  PrepareSuggestionCandidates(list, Registry(), {}, DisplayNameLess);
  // Both views' keys are deleted before any check, so a failure leaves nothing in the machine
  // hive.
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), view, 0);
  std::vector<size_t> at;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->displayName == "Both Views App") at.push_back(i);
  ASSERT_EQ(at.size(), 2u);
  // Sorted by name, the two copies sit at consecutive positions.
  EXPECT_EQ(at[1], at[0] + 1);
  // The sort ignores letter case.
  for (size_t i = 1; i < list.size(); ++i)
    EXPECT_LE(lstrcmpiA(list[i - 1]->displayName.c_str(), list[i]->displayName.c_str()), 0);
}

}  // namespace
}  // namespace kestrova::test

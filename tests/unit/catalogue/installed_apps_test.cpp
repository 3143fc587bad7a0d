/*
 * Tests how one uninstall entry becomes a TOneInstalledApp record, how ScanInstalledApps walks the
 * per-user and machine uninstall keys, and how PrepareSuggestionCandidates then sorts that list
 * and marks it in place. Each test fills a MemorySettingsStore, an in-memory registry, through
 * AddEntry, then hands the store or an opened root key to the code under test. FakeFileExists
 * answers file existence from a fixed set, so no disk is touched. Scanning builds the list that
 * the candidate preparation works on, so the two are always called in that order.
 */
#include "catalogue/installed_apps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"

namespace kestrova {
namespace {

// The comma inside the third path lets the icon tests show that only the last comma starts the
// icon index.
const std::set<std::string> kFiles = {"C:\\Apps\\editor.exe", "C:\\Apps\\icons.dll", "C:\\Apps\\a,b.exe"};

// Matches whole strings exactly, so a quoted or unexpanded path counts as absent.
bool FakeFileExists(const std::string& path) { return kFiles.count(path) > 0; }

// Compares upper-cased copies, so "Alpha" sorts before "alpha Tools" whatever the letter case.
bool LessNoCase(const std::string& a, const std::string& b) { return UpperAscii(a) < UpperAscii(b); }

struct Value {
  const char* name;
  uint32_t type;
  std::string data;
};

// String data keeps its terminating NUL, as registry string values do, so the reader must drop it;
// "Editor" is stored as 7 bytes.
Value Sz(const char* name, const std::string& text) { return {name, kRegSz, text + std::string(1, '\0')}; }
Value Dword(const char* name, uint32_t v) {
  // Copies the four bytes of v in host byte order, the layout of a registry DWORD.
  return {name, kRegDword, std::string(reinterpret_cast<const char*>(&v), 4)};
}

void AddEntry(MemorySettingsStore& store, RegHive hive, bool view64, const std::string& subkey,
              const std::vector<Value>& values) {
  // Creates the entry key below the uninstall key (the fourth argument allows creation) in the
  // chosen hive and view, then writes each value with the type it was given.
  auto key = store.Open(hive, std::string(kUninstallKey) + "\\" + subkey, RegAccess::ReadWrite, true, view64);
  for (const Value& v : values) key->WriteValue(v.name, v.type, v.data);
}

TEST(InstalledAppEntry, RulesTable) {
  // Each row gives one entry's values, whether it is listed and the icon path expected. A hiding
  // flag (SystemComponent of any value, NoRemove of any type) stops the read before the icon,
  // leaving iconFile empty. A missing or empty name or the updater's own name still reads the
  // icon. Only the text after the last comma is cut, so "a,b.exe,0" gives "a,b.exe". A non-string
  // icon reads as empty, and an expanded-string path keeps its %ProgramFiles% reference, so the
  // file test fails.
  const struct {
    const char* what;
    std::vector<Value> values;
    bool listed;
    const char* iconFile;
  } cases[] = {
      {"plain entry",
       {Sz("DisplayName", "Editor"), Sz("DisplayIcon", "C:\\Apps\\editor.exe")},
       true,
       "C:\\Apps\\editor.exe"},
      {"icon index cut",
       {Sz("DisplayName", "Editor"), Sz("DisplayIcon", "C:\\Apps\\icons.dll,-3")},
       true,
       "C:\\Apps\\icons.dll"},
      {"only the last comma cuts",
       {Sz("DisplayName", "Editor"), Sz("DisplayIcon", "C:\\Apps\\a,b.exe,0")},
       true,
       "C:\\Apps\\a,b.exe"},
      {"quoted path fails the file test",
       {Sz("DisplayName", "Editor"), Sz("DisplayIcon", "\"C:\\Apps\\editor.exe\",0")},
       false,
       "\"C:\\Apps\\editor.exe\""},
      {"missing icon", {Sz("DisplayName", "Editor")}, false, ""},
      {"icon file absent",
       {Sz("DisplayName", "Editor"), Sz("DisplayIcon", "C:\\Apps\\gone.exe")},
       false,
       "C:\\Apps\\gone.exe"},
      {"icon of another type", {Sz("DisplayName", "Editor"), Dword("DisplayIcon", 1)}, false, ""},
      {"no name", {Sz("DisplayIcon", "C:\\Apps\\editor.exe")}, false, "C:\\Apps\\editor.exe"},
      {"empty name",
       {Sz("DisplayName", ""), Sz("DisplayIcon", "C:\\Apps\\editor.exe")},
       false,
       "C:\\Apps\\editor.exe"},
      {"SystemComponent 0 hides",
       {Sz("DisplayName", "Editor"), Sz("DisplayIcon", "C:\\Apps\\editor.exe"), Dword("SystemComponent", 0)},
       false,
       ""},
      {"NoRemove of any type hides",
       {Sz("DisplayName", "Editor"), Sz("DisplayIcon", "C:\\Apps\\editor.exe"), Sz("NoRemove", "")},
       false,
       ""},
      {"the updater itself",
       {Sz("DisplayName", "KesTrova Updater 3.4"), Sz("DisplayIcon", "C:\\Apps\\editor.exe")},
       false,
       "C:\\Apps\\editor.exe"},
      {"environment references stay as written",
       {Sz("DisplayName", "Editor"),
        {"DisplayIcon", kRegExpandSz, std::string("%ProgramFiles%\\e.exe\0", 21)}},
       false,
       "%ProgramFiles%\\e.exe"},
  };
  // A fresh store per row keeps earlier rows' entries out. The expanded-string row passes an
  // explicit length of 21, the 20 characters plus the NUL, because building the string from the
  // bare literal would stop at the embedded NUL.
  for (const auto& c : cases) {
    MemorySettingsStore store;
    AddEntry(store, RegHive::LocalMachine, false, "entry", c.values);
    auto root = store.Open(RegHive::LocalMachine, kUninstallKey, RegAccess::Read, false);
    ASSERT_NE(root, nullptr);
    // Reads the subkey "entry" below the opened root; listed is an int, hence the comparison with
    // 1 or 0.
    const TOneInstalledApp app(*root, "entry", FakeFileExists);
    EXPECT_EQ(app.listed, c.listed ? 1 : 0) << c.what;
    EXPECT_EQ(app.iconFile, c.iconFile) << c.what;
  }
}

// A value of the wrong type empties only its own field: the DWORD InstallLocation reads as empty
// text while the name and icon are still read and the entry stays listed.
TEST(InstalledAppEntry, FieldsAreReadEachOnTheirOwn) {
  MemorySettingsStore store;
  AddEntry(
      store, RegHive::CurrentUser, false, "x",
      {Sz("DisplayName", "Editor"), Dword("InstallLocation", 5), Sz("DisplayIcon", "C:\\Apps\\editor.exe")});
  auto root = store.Open(RegHive::CurrentUser, kUninstallKey, RegAccess::Read, false);
  const TOneInstalledApp app(*root, "x", FakeFileExists);
  EXPECT_EQ(app.displayName, "Editor");
  EXPECT_EQ(app.installLocation, "");
  EXPECT_EQ(app.listed, 1);
  // A subkey that does not exist yields an unlisted record rather than a failure.
  const TOneInstalledApp missing(*root, "not there", FakeFileExists);
  EXPECT_EQ(missing.listed, 0);
}

std::vector<std::string> Names(const InstalledAppList& list) {
  std::vector<std::string> names;
  for (const auto& r : list) names.push_back(r->displayName);
  return names;
}

// Spreads five entries over three views: the per-user key, the machine key in the 32-bit view and
// the machine key in the 64-bit view (view64 true). "Both" appears in two views, and "Hidden"
// carries SystemComponent 1, so no scan returns it.
void FillThreeViews(MemorySettingsStore& store) {
  AddEntry(store, RegHive::CurrentUser, false, "u1",
           {Sz("DisplayName", "zeta"), Sz("DisplayIcon", "C:\\Apps\\editor.exe")});
  AddEntry(store, RegHive::LocalMachine, false, "m1",
           {Sz("DisplayName", "Both"), Sz("DisplayIcon", "C:\\Apps\\editor.exe")});
  AddEntry(
      store, RegHive::LocalMachine, false, "m2",
      {Sz("DisplayName", "Hidden"), Sz("DisplayIcon", "C:\\Apps\\editor.exe"), Dword("SystemComponent", 1)});
  AddEntry(store, RegHive::LocalMachine, true, "w1",
           {Sz("DisplayName", "Both"), Sz("DisplayIcon", "C:\\Apps\\icons.dll,2")});
  AddEntry(store, RegHive::LocalMachine, true, "w2",
           {Sz("DisplayName", "Alpha"), Sz("DisplayIcon", "C:\\Apps\\editor.exe")});
}

// Views are read per-user first, then machine 32-bit, then machine 64-bit. With true as the second
// argument all three views give zeta, Both, Both, Alpha; with false the 64-bit view is left out,
// dropping the second Both and Alpha.
TEST(ScanInstalledApps, ViewsInOrderAndTheSixtyFourBitViewOnlyUnderEmulation) {
  MemorySettingsStore store;
  FillThreeViews(store);
  InstalledAppList on64;
  ScanInstalledApps(store, true, FakeFileExists, on64);
  EXPECT_EQ(Names(on64), (std::vector<std::string>{"zeta", "Both", "Both", "Alpha"}));
  InstalledAppList on32;
  ScanInstalledApps(store, false, FakeFileExists, on32);
  EXPECT_EQ(Names(on32), (std::vector<std::string>{"zeta", "Both"}));
}

TEST(ScanInstalledApps, UnopenableViewIsSkipped) {
  MemorySettingsStore store;
  FillThreeViews(store);
  // With the per-user key denied, the scan goes on with the machine view instead of stopping.
  store.DenyAccess(RegHive::CurrentUser, kUninstallKey);
  InstalledAppList list;
  ScanInstalledApps(store, false, FakeFileExists, list);
  EXPECT_EQ(Names(list), std::vector<std::string>{"Both"});
}

// The extra entry "alpha Tools" exercises case-insensitive sorting against "Alpha". The state 3
// stored under "zeta" in the suggestion key must come back in that record.
TEST(SuggestionCandidates, SortedStatesReadAndCatalogueCoveredUnlisted) {
  MemorySettingsStore store;
  FillThreeViews(store);
  AddEntry(store, RegHive::CurrentUser, false, "u2",
           {Sz("DisplayName", "alpha Tools"), Sz("DisplayIcon", "C:\\Apps\\editor.exe")});
  auto suggested = store.Open(RegHive::CurrentUser, kSuggestedKey, RegAccess::ReadWrite, true);
  WriteInteger(*suggested, "zeta", 3);
  InstalledAppList list;
  ScanInstalledApps(store, true, FakeFileExists, list);
  // Remembers the first "Both" the scan produced, the one from the 32-bit machine view, to show
  // that sorting is stable.
  const TOneInstalledApp* firstBoth = nullptr;
  for (const auto& r : list)
    if (r->displayName == "Both") {
      firstBoth = r.get();
      break;
    }
  // Catalogue names are compared without regard to case: "ZETA" covers "zeta", which is unlisted
  // but stays in the list, while "Beta" matches nothing.
  PrepareSuggestionCandidates(list, store, {"ZETA", "Beta"}, LessNoCase);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "alpha Tools", "Both", "Both", "zeta"}));
  EXPECT_EQ(list[2].get(), firstBoth);  // equal names keep the order of the views
  const std::vector<int> listed = {list[0]->listed, list[1]->listed, list[2]->listed, list[3]->listed,
                                   list[4]->listed};
  EXPECT_EQ(listed, (std::vector<int>{1, 1, 1, 1, 0}));
  EXPECT_EQ(list[4]->suggestState, 3);
  EXPECT_EQ(list[0]->suggestState, 0);
}

TEST(SuggestionCandidates, CatalogueRecordWithoutANameCoversNothing) {
  MemorySettingsStore store;
  FillThreeViews(store);
  InstalledAppList list;
  ScanInstalledApps(store, true, FakeFileExists, list);
  // An empty catalogue name must not cover any record, so only "zeta" is unlisted.
  PrepareSuggestionCandidates(list, store, {"", "zeta"}, LessNoCase);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "Both", "Both", "zeta"}));
  const std::vector<int> listed = {list[0]->listed, list[1]->listed, list[2]->listed, list[3]->listed};
  EXPECT_EQ(listed, (std::vector<int>{1, 1, 1, 0}));
}

}  // namespace
}  // namespace kestrova

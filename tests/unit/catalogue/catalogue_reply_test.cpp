/*
 * Applies replies built with the fixture through ApplyCatalogueReply, then checks the resulting
 * group and app lists, the progress log and the use of the bitness and installed-version hooks.
 * Fixed groups with negative ids lead the server groups, and groups left without apps are dropped.
 * Incomplete records are skipped. On 64-bit, a record whose short name ends in lower-case _x64
 * merges with its partner; on 32-bit, it is dropped. Sorting, translation cuts and app copying are
 * also checked on their own.
 */
#include "catalogue/catalogue_reply.h"

#include <gtest/gtest.h>

#include <map>

#include "unit/catalogue/catalogue_fixture.h"

namespace kestrova {
namespace {

using testing::AppRecord;
using testing::AppsXml;
using testing::Element;
using testing::GroupsXml;

struct Loaded {
  GroupList groups;
  AppList apps;
  std::vector<std::string> log;
};

// Each call applies one reply to the same lists, so two calls on one Loaded model a reload.
// installed maps an app id to its installed versions, and an absent id gives none. Log lines are
// collected in order.
void Load(Loaded& into, std::string reply, bool is64 = true,
          std::map<std::string, std::vector<std::string>> installed = {}) {
  CatalogueHooks hooks;
  hooks.is64BitWindows = is64;
  hooks.queryVersions = [installed](const std::string& id) {
    auto found = installed.find(id);
    return found == installed.end() ? std::vector<std::string>{} : found->second;
  };
  hooks.log = [&into](const std::string& line) { into.log.push_back(line); };
  ApplyCatalogueReply(reply, into.groups, into.apps, hooks);
}

std::vector<std::string> GroupNames(const GroupList& groups) {
  std::vector<std::string> names;
  for (const auto& g : groups) names.push_back(g->id + ":" + g->name);
  return names;
}

std::vector<std::string> AppIds(const AppList& apps) {
  std::vector<std::string> ids;
  for (const auto& a : apps) ids.push_back(a->id);
  return ids;
}

// Group 11 has no app and is removed. The fixed groups -1, -2 and -4 come first, in that order,
// followed by the server groups in reply order.
TEST(CatalogueReply, EmptyGroupIsDroppedAndOwnGroupsLeadInOrder) {
  Loaded c;
  Load(c, GroupsXml({{"10", "Browsers"}, {"11", "Empty"}, {"12", "Media"}}) +
              AppsXml({{"1", "Firefox", "ff", "10"}, {"2", "VLC", "vlc", "12"}}));
  EXPECT_EQ(GroupNames(c.groups), (std::vector<std::string>{"-1:Show all", "-2:Show selected only",
                                                            "-4:Latest news", "10:Browsers", "12:Media"}));
  EXPECT_EQ(c.apps.size(), 2u);
  EXPECT_EQ(c.log,
            (std::vector<std::string>{"Procesez grupuri", "Procesez aplicatiile", "Procesez aplicatia 1",
                                      "Procesez aplicatia 2", "Scot grupurile goale"}));
}

// With nothing parsed, only the -3 group remains, so the group list is never empty.
TEST(CatalogueReply, EmptyReplyOnFirstLoadLeavesOnlyTheNoAppsGroup) {
  Loaded c;
  Load(c, "");
  EXPECT_EQ(GroupNames(c.groups), (std::vector<std::string>{"-3:Unable to load apps."}));
  EXPECT_TRUE(c.apps.empty());
}

// A list whose container tag is absent is left untouched, so the same app object survives by
// address. The fixed groups are not added a second time.
TEST(CatalogueReply, ReplyWithoutAListKeepsThatList) {
  Loaded c;
  Load(c, GroupsXml({{"10", "Browsers"}}) + AppsXml({{"1", "Firefox", "ff", "10"}}));
  const TOneApp* firstApp = c.apps[0].get();
  Load(c, "<Error_No>0</Error_No>" + GroupsXml({{"10", "Web"}}));  // no "apps": the records stay
  ASSERT_EQ(c.apps.size(), 1u);
  EXPECT_EQ(c.apps[0].get(), firstApp);
  EXPECT_EQ(GroupNames(c.groups).back(), "10:Web");
  Load(c, AppsXml({{"2", "VLC", "vlc", "10"}}));  // no "groups": the old ones stay, own groups not doubled
  EXPECT_EQ(GroupNames(c.groups),
            (std::vector<std::string>{"-1:Show all", "-2:Show selected only", "-4:Latest news", "10:Web"}));
  EXPECT_EQ(AppIds(c.apps), (std::vector<std::string>{"2"}));
}

// Records lacking a short name or an id are discarded, and repeated vercomplet tags are collected
// in order. The blanks around ver are trimmed. The group with an empty id is dropped, and groups_x
// is not taken for groups. Apps come out sorted by name, so Four precedes Two.
TEST(CatalogueReply, IncompleteRecordsAreDiscardedAndOptionalFieldsStayEmpty) {
  Loaded c;
  const std::string apps =
      "<apps><app><id>1</id><name>No short name</name><cat>10</cat></app>"
      "<app><id>2</id><name>Two</name><sname>two</sname><cat>10</cat><vercomplet>a</vercomplet>"
      "<vercomplet>b</vercomplet></app>"
      "<app><name>No id</name><sname>x</sname><cat>10</cat></app>"
      "<app><id>4</id><name>Four</name><sname>four</sname><cat>10</cat><ver> 4.0 "
      "</ver><desc>D</desc></app></apps>";
  Load(c, GroupsXml({{"10", "G"}, {"", "no id"}}) + "<groups_x/>" + apps);
  ASSERT_EQ(AppIds(c.apps), (std::vector<std::string>{"4", "2"}));
  EXPECT_EQ(c.apps[0]->catalogueVersion, "4.0");
  EXPECT_EQ(c.apps[0]->description, "D");
  EXPECT_TRUE(c.apps[1]->catalogueVersion.empty());
  EXPECT_EQ(c.apps[1]->completeVersions, (std::vector<std::string>{"a", "b"}));
  // The four are the three fixed groups plus group 10.
  EXPECT_EQ(GroupNames(c.groups).size(), 4u);  // the group without an id is dropped
}

// The partner's short name is the 64-bit one without "_x64", and the match is case-sensitive, so
// other_x64 does not pair with Other. The 64-bit record keeps its id and name, takes the partner's
// short name, and stores the partner's id as twinId, which newsKey returns. The partner is
// removed.
TEST(CatalogueReply, TwinsMergeOn64BitIncludingTheLastRecord) {
  Loaded c;
  Load(c,
       GroupsXml({{"10", "G"}}) + AppsXml({{"1", "Seven", "7z", "10"},
                                           {"2", "Other", "Other", "10"},
                                           {"3", "other64", "other_x64", "10"},  // differs in letter case
                                           {"4", "Seven 64", "7z_x64", "10"}}),
       true);
  ASSERT_EQ(AppIds(c.apps), (std::vector<std::string>{"2", "3", "4"}));
  const TOneApp& merged = *c.apps[2];
  EXPECT_EQ(merged.name, "Seven 64");
  EXPECT_EQ(merged.shortName, "7z");
  EXPECT_EQ(merged.twinId, "1");
  EXPECT_EQ(merged.newsKey(), "1");
  EXPECT_EQ(c.apps[1]->shortName, "other_x64");
  EXPECT_TRUE(c.apps[1]->twinId.empty());
}

// A partner listed after the 64-bit record is still found. The chain case shows that the records
// which survive, and their twinId, depend on the order of the walk, so changing that order changes
// these results.
TEST(CatalogueReply, TwinsFollowTheWalkOfTheList) {
  Loaded before;  // the 64-bit record listed before its partner is found from the list's start
  Load(before, GroupsXml({{"10", "G"}}) + AppsXml({{"1", "A64", "a_x64", "10"}, {"2", "A", "a", "10"}}));
  ASSERT_EQ(AppIds(before.apps), (std::vector<std::string>{"1"}));
  EXPECT_EQ(before.apps[0]->twinId, "2");

  Loaded chain;  // a merged record takes its new short name into the rest of the walk
  Load(chain, GroupsXml({{"10", "G"}}) + AppsXml({{"1", "A64", "a_x64", "10"},
                                                  {"2", "A", "a", "10"},
                                                  {"3", "B", "b", "10"},
                                                  {"4", "A6464", "a_x64_x64", "10"}}));
  ASSERT_EQ(AppIds(chain.apps), (std::vector<std::string>{"4", "3"}));
  EXPECT_EQ(chain.apps[0]->shortName, "a");
  EXPECT_EQ(chain.apps[0]->twinId, "2");
}

// Big_X64 stays because only lower-case _x64 is dropped. Group 11 loses its only app and goes.
// Record 1 keeps an empty twinId because no merge happens on 32-bit.
TEST(CatalogueReply, X64RecordsDropOn32BitIncludingTheLastRecord) {
  Loaded c;
  Load(c,
       GroupsXml({{"10", "G"}, {"11", "Only64"}}) +
           AppsXml({{"1", "Seven", "7z", "10"},
                    {"2", "Big", "Big_X64", "10"},  // upper case stays
                    {"5", "Only", "only_x64", "11"},
                    {"4", "Seven 64", "7z_x64", "10"}}),
       false);
  EXPECT_EQ(AppIds(c.apps), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(GroupNames(c.groups).back(), "10:G");  // the group left without applications goes
  EXPECT_TRUE(c.apps[1]->twinId.empty());
}

// A translation renames only the first group with its id, so the second group 10 keeps Twin. A
// text longer than 254 is cut to 254. The record without a translation stops the step, so group 13
// stays Tools. Index 3 is the first server group after the three fixed ones.
TEST(CatalogueReply, TranslationsNameTheFirstGroupAndAreCutTo254) {
  Loaded c;
  const std::string longName(300, 'x');
  std::string translations =
      "<groups_lng><cat><id>10</id><translation>Navigatoare \xc3\xa9</translation></cat>"
      "<cat><id>12</id><translation>" +
      longName +
      "</translation></cat>"
      "<cat><id>11</id></cat>"  // the first incomplete record ends the step
      "<cat><id>13</id><translation>never</translation></cat></groups_lng>";
  Load(c, GroupsXml({{"10", "Browsers"}, {"12", "Media"}, {"13", "Tools"}, {"10", "Twin"}}) + translations +
              AppsXml({{"1", "F", "f", "10"}, {"2", "V", "v", "12"}, {"3", "T", "t", "13"}}));
  const auto names = GroupNames(c.groups);
  EXPECT_EQ(names[3], "10:Navigatoare \xe9");  // UTF-8 into the 8-bit code page
  EXPECT_EQ(names[4], "12:" + std::string(254, 'x'));
  EXPECT_EQ(names[5], "13:Tools");
  EXPECT_EQ(names[6], "10:Twin");
}

// 260 two-byte sequences give 254 output characters; a cut at 254 bytes would have kept only 127
// of them.
TEST(CatalogueReply, TranslationCutCountsCharactersNotBytes) {
  std::string text;
  for (int i = 0; i < 260; ++i) text += "\xc3\xa9";
  EXPECT_EQ(CutTranslation(text), std::string(254, '\xe9'));
}

// Apps with an installed version (1 and 4 here) come before the rest, and each part is ordered by
// name regardless of case. installedVersion takes the first version the hook returns. After app 2
// is marked as having an update, it moves ahead of everything.
TEST(CatalogueReply, SortPutsUpdatesThenInstalledThenNames) {
  Loaded c;
  Load(c,
       GroupsXml({{"10", "G"}}) + AppsXml({{"1", "zeta", "z", "10"},
                                           {"2", "Alpha", "b", "10"},
                                           {"3", "alpha", "a", "10"},
                                           {"4", "Mid", "m", "10"},
                                           {"5", "Yak", "y", "10"}}),
       true, {{"1", {"1.0", "0.9"}}, {"4", {"2"}}});
  EXPECT_EQ(AppIds(c.apps), (std::vector<std::string>{"4", "1", "3", "2", "5"}));
  EXPECT_EQ(c.apps[1]->installedVersion, "1.0");
  c.apps[3]->updateAvailable = true;
  SortApps(c.apps);
  EXPECT_EQ(AppIds(c.apps), (std::vector<std::string>{"2", "4", "1", "3", "5"}));
}

// CopyApp keeps the identity, versions and icon state, but clears the selection, the update flag
// and the row pointer. A copy is therefore never tied to the original's row.
TEST(CatalogueReply, CopyKeepsIdentityButNotSelectionOrRow) {
  TOneApp app;
  app.id = "7";
  app.twinId = "6";
  app.name = "N";
  app.shortName = "n";
  app.groupId = "10";
  app.catalogueVersion = "1";
  app.installedVersion = "0.9";
  app.description = "d";
  app.iconReady = app.iconLoading = app.selected = app.updateAvailable = true;
  app.completeVersions = {"x"};
  int rowPanel = 0;
  app.row.rowPanel = &rowPanel;
  const AppPtr copy = CopyApp(app);
  EXPECT_EQ(copy->id, "7");
  EXPECT_EQ(copy->twinId, "6");
  EXPECT_EQ(copy->installedVersion, "0.9");
  EXPECT_EQ(copy->completeVersions, app.completeVersions);
  EXPECT_TRUE(copy->iconReady && copy->iconLoading);
  EXPECT_FALSE(copy->selected);
  EXPECT_FALSE(copy->updateAvailable);
  EXPECT_EQ(copy->row.rowPanel, nullptr);
}

// Each malformed reply must still leave at least one group and no app with an empty id. The cases
// are an unclosed container, an id holding path parts, incomplete records, and 100,000 '<'
// characters.
TEST(CatalogueReply, HostileRecordsNeverBreakTheLists) {
  const std::vector<std::string> replies = {
      "<groups><cat><id>1</id><name>x</name>",  // container never closed
      "<apps><app><id>../../x</id><name>n</name><sname>s</sname><cat>1</cat></app></apps><groups><cat><id>1</"
      "id>"
      "<name>g</name></cat></groups>",
      "<apps><app><id>1</id></app><app></apps>",
      std::string(100000, '<') + "apps>",
  };
  for (const auto& reply : replies) {
    Loaded c;
    Load(c, reply);
    ASSERT_FALSE(c.groups.empty()) << reply.substr(0, 60);
    for (const auto& app : c.apps) EXPECT_FALSE(app->id.empty());
  }
}

}  // namespace
}  // namespace kestrova

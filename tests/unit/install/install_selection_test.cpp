/*
 * Checks TakeSelectedIds and TakeUpdateIds. Both walk an application list in order, collect the
 * chosen ids as a list with a comma after each id, and untick each application taken, calling back
 * for it. Apps builds the list from rows, and Ticked shows which applications are still selected.
 * TakeSelectedIds asks through its first callback only when a ticked application is installed and
 * up to date, and then only once per pass.
 */
#include "install/install_selection.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct Row {
  const char* id;
  bool selected;
  const char* installed;
  bool update;
};

AppList Apps(std::initializer_list<Row> rows) {
  AppList apps;
  for (const Row& r : rows) {
    auto app = std::make_shared<TOneApp>();
    app->id = r.id;
    app->selected = r.selected;
    app->installedVersion = r.installed;
    app->updateAvailable = r.update;
    apps.push_back(app);
  }
  return apps;
}

std::string Ticked(const AppList& apps) {
  std::string ticked;
  for (const AppPtr& app : apps) ticked += app->selected ? app->id + " " : "";
  return ticked;
}

TEST(InstallSelection, TickedApplicationsInListOrder) {
  // The "-1" row is ticked but left out of the ids, so it is also the only row that stays ticked.
  AppList apps = Apps({{"101", true, "47.0", true},
                       {"-1", true, "", false},
                       {"102", false, "", false},
                       {"103", true, "", false}});
  int questions = 0;
  std::vector<std::string> unticked;
  const SelectionPass pass = TakeSelectedIds(
      apps, [&] { return ++questions, true; }, [&](TOneApp& app) { unticked.push_back(app.id); });
  EXPECT_EQ(pass.ids, "101,103,");
  EXPECT_FALSE(pass.declined);
  EXPECT_EQ(questions, 0);  // an update and an application not installed need no question
  EXPECT_EQ(unticked, (std::vector<std::string>{"101", "103"}));
  EXPECT_EQ(Ticked(apps), "-1 ");
}

TEST(InstallSelection, UpToDateApplicationsAskOncePerPass) {
  struct Case {
    bool answer;
    const char* ids;
    const char* stillTicked;
  };
  // 101 has an update; 102 and 104 are up to date; 103 is not installed.
  const Case cases[] = {
      {true, "101,102,103,104,", ""},
      {false, "", "102 103 104 "},  // No ends the pass; 101, taken before the question, stays unticked
  };
  // Each case needs a fresh list, because taking ids unticks the applications.
  for (const Case& c : cases) {
    AppList apps = Apps({{"101", true, "47.0", true},
                         {"102", true, "12.1", false},
                         {"103", true, "", false},
                         {"104", true, "3.0", false}});
    int questions = 0;
    const SelectionPass pass = TakeSelectedIds(
        apps, [&] { return ++questions, c.answer; }, [](TOneApp&) {});
    // Two up-to-date applications, 102 and 104, still lead to a single question.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(pass.declined, !c.answer);
    // After a No the ids are left unchecked; only the declined flag and the ticks matter.
    if (c.answer) {
      EXPECT_EQ(pass.ids, c.ids);
    }
    EXPECT_EQ(Ticked(apps), c.stillTicked);
  }
}

TEST(InstallSelection, NothingTickedGivesAnEmptyList) {
  // An update that is not ticked is ignored by TakeSelectedIds.
  AppList apps = Apps({{"101", false, "47.0", true}});
  const SelectionPass pass = TakeSelectedIds(
      apps, [] { return true; }, [](TOneApp&) {});
  EXPECT_EQ(pass.ids, "");
  EXPECT_FALSE(pass.declined);
}

TEST(InstallSelection, AllUpdatesWhetherTickedOrNot) {
  AppList apps =
      Apps({{"101", false, "47.0", true}, {"102", true, "12.1", false}, {"201", true, "1.0", true}});
  std::vector<std::string> unticked;
  // Updates are taken by updateAvailable alone, ticked or not, so 102, ticked but with no update,
  // stays ticked.
  EXPECT_EQ(TakeUpdateIds(apps, [&](TOneApp& app) { unticked.push_back(app.id); }), "101,201,");
  EXPECT_EQ(unticked, (std::vector<std::string>{"101", "201"}));
  EXPECT_EQ(Ticked(apps), "102 ");
}

}  // namespace
}  // namespace kestrova

/*
 * Unit tests for RowSearch, which filters a group's apps and the news entries by a
 * case-insensitive substring of the app's name and chooses the message for an empty list. SetText
 * makes a search active and End clears it. EndsOnFocus decides from where the focus went whether
 * the search ends.
 */
#include "views/search_model.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

AppPtr App(const std::string& id, const std::string& name, const std::string& group) {
  auto app = std::make_shared<TOneApp>();
  app->id = id;
  app->name = name;
  app->groupId = group;
  return app;
}

std::vector<std::string> Names(const std::vector<AppPtr>& apps) {
  std::vector<std::string> names;
  for (const AppPtr& app : apps) names.push_back(app->name);
  return names;
}

AppList Apps() {
  return {App("1", "Photo Editor", "5"), App("2", "Ledger Office", "7"), App("3", "Hex Editor", "7"),
          App("4", "Notelet", "5")};
}

TEST(RowSearch, LetsThroughTheGroupsAppsWhoseNamesHoldTheTextWhateverTheCase) {
  const AppList apps = Apps();
  RowSearch search;
  EXPECT_FALSE(search.Active());
  // Without a text, the search lets every app of the show-all group through, in order.
  EXPECT_EQ(Names(search.Apps(apps, kGroupShowAll)), Names(apps));
  struct Case {
    std::string text, group;
    std::vector<std::string> shown;
  };
  // "o e" matches the "o E" across the space in "Photo Editor", so a space is part of the searched
  // text, not a separator.
  const Case cases[] = {
      {"EDIT", kGroupShowAll, {"Photo Editor", "Hex Editor"}},
      {"edit", "7", {"Hex Editor"}},
      {"ledger", kGroupShowAll, {"Ledger Office"}},
      {"o e", kGroupShowAll, {"Photo Editor"}},
      {"zqxj", kGroupShowAll, {}},
      {"note", "7", {}},  // another group's application
      {"e", kGroupLatestNews, {}},
  };
  for (const Case& c : cases) {
    search.SetText(c.text);
    EXPECT_TRUE(search.Active());
    EXPECT_EQ(search.Text(), c.text);
    // Each case replaces the previous text, and the search stays active throughout.
    EXPECT_EQ(Names(search.Apps(apps, c.group)), c.shown) << c.text << " in " << c.group;
  }
}

TEST(RowSearch, TheMessageOfAnEmptyListIsTheGroupsUntilTheSearchFindsNothing) {
  RowSearch search;
  // With no search active, the message is the group's own.
  EXPECT_EQ(search.EmptyMessage(kGroupSelectedOnly), "You didn't select any application");
  EXPECT_EQ(search.EmptyMessage(kGroupLatestNews), "No news available");
  search.SetText("zqxj");
  for (const std::string group : {kGroupSelectedOnly, kGroupLatestNews, "7"}) {
    // Once a search finds nothing, the message starts with "Didn" for every group, replacing the
    // group's message; rfind at position 0 checks for a prefix.
    EXPECT_EQ(search.EmptyMessage(group).rfind("Didn", 0), 0u) << group;
    EXPECT_NE(search.EmptyMessage(group).find("Tell us what"), std::string::npos) << group;
  }
}

TEST(RowSearch, EndsWhenTheFocusGoesToAnotherControlOnly) {
  RowSearch search;
  // Nothing to end without a text.
  EXPECT_FALSE(search.EndsOnFocus(FocusPlace::OtherControl));
  search.SetText("ledger");
  // Only a move to another control ends the search; the search field, its results and leaving the
  // window keep it.
  const std::pair<FocusPlace, bool> cases[] = {
      {FocusPlace::SearchField, false},
      {FocusPlace::Results, false},        // a click on a result, its scroll bar or the suggestion
      {FocusPlace::OutsideWindow, false},  // Alt+Tab, a message, the hint
      {FocusPlace::OtherControl, true},    // the groups, the bottom buttons
  };
  for (const auto& [place, ends] : cases)
    EXPECT_EQ(search.EndsOnFocus(place), ends) << static_cast<int>(place);
  // End reports whether there was a search to end, clears the text and leaves the search inactive.
  EXPECT_TRUE(search.End());
  EXPECT_FALSE(search.Active());
  EXPECT_EQ(search.Text(), "");
  EXPECT_FALSE(search.End());  // ended already
}

// An entry without an app gets appId "99" and no app. An entry with an app holds its own copy of
// it, so later changes to the list's app do not reach the entry.
NewsPtr Entry(const AppPtr& app, int32_t tip, bool linked = true) {
  auto entry = std::make_shared<TOneNews>();
  entry->appId = app ? app->id : "99";
  entry->tip = tip;
  entry->linked = linked;
  if (app) entry->app = std::make_shared<TOneApp>(*app);
  return entry;
}

TEST(RowSearch, FiltersTheNewsByTheirApplicationsName) {
  const AppList apps = Apps();
  const NewsList entries{Entry(apps[0], kNewsReview), Entry(apps[1], kNewsVideo), Entry(apps[2], kNewsNewApp),
                         Entry(apps[3], kNewsReview, false), Entry(nullptr, kNewsReview)};
  const auto names = [](const std::vector<NewsRow>& rows) {
    std::vector<std::string> shown;
    for (const NewsRow& row : rows) shown.push_back(row.entry->app ? row.entry->app->name : "(none)");
    return shown;
  };
  RowSearch search;
  // Every linked entry without a search, as the news view shows them.
  EXPECT_EQ(names(search.News(entries)),
            (std::vector<std::string>{"Photo Editor", "Ledger Office", "Hex Editor", "(none)"}));
  search.SetText("Editor");
  const std::vector<NewsRow> rows = search.News(entries);
  // The entry without an app drops out once a text is set.
  EXPECT_EQ(names(rows), (std::vector<std::string>{"Photo Editor", "Hex Editor"}));
  // The rows keep each entry's kind: the review entry shows the review button, and the new-app
  // entry shows the new-app picture.
  EXPECT_TRUE(rows[0].reviewButton);
  EXPECT_TRUE(rows[1].newAppPicture);
  search.SetText("notelet");  // not linked: not shown
  EXPECT_TRUE(search.News(entries).empty());
}

}  // namespace
}  // namespace kestrova

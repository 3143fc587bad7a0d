/*
 * Unit tests for the application list's row model: which apps each group shows, the texts, picture
 * indexes and faces of a row, where each part of a row lies and which part a point hits at a given
 * width and DPI, and the keyboard order of a row's buttons. Most tests build apps through App and
 * call the model's free functions directly. The RowListModel tests Reset a model to a row count
 * before any query, and that model maps points, scrolling, hover and focus onto row indexes.
 */
#include "views/row_model.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Builds one app whose id equals its name. An update always comes with newVersion "4.2.1", which
// is why every update description below reads "Update to 4.2.1"; the installed version stays empty
// for an app that is not installed.
AppPtr App(const std::string& name, const std::string& group, const std::string& installed = "",
           bool update = false) {
  auto app = std::make_shared<TOneApp>();
  app->name = name;
  app->id = name;
  app->groupId = group;
  app->installedVersion = installed;
  app->updateAvailable = update;
  if (update) app->newVersion = "4.2.1";
  return app;
}

// Reduces a list to its names so that EXPECT_EQ can compare and print whole orders.
std::vector<std::string> Names(const std::vector<AppPtr>& apps) {
  std::vector<std::string> names;
  for (const AppPtr& app : apps) names.push_back(app->name);
  return names;
}

// The catalogue's order (updates, then installed, then by name) is what the rows keep.
AppList Catalogue4() {
  AppList apps{App("Zip", "7"), App("Browser", "5", "1.0"), App("Archiver", "7", "2.0", true),
               App("Editor", "5")};
  // Archiver is the only update and Browser the only other installed app, so the sorted order is
  // Archiver, Browser, then Editor and Zip by name, as the first test asserts.
  SortApps(apps);
  return apps;
}

TEST(RowModel, GroupsListTheirAppsInCatalogueOrder) {
  const AppList apps = Catalogue4();
  EXPECT_EQ(Names(apps), (std::vector<std::string>{"Archiver", "Browser", "Editor", "Zip"}));
  // The show-all group returns every app in the same order as the catalogue.
  EXPECT_EQ(Names(AppsOfGroup(apps, kGroupShowAll)), Names(apps));
  EXPECT_EQ(Names(AppsOfGroup(apps, "5")), (std::vector<std::string>{"Browser", "Editor"}));
  EXPECT_EQ(Names(AppsOfGroup(apps, "7")), (std::vector<std::string>{"Archiver", "Zip"}));
  // An id that no app carries gives an empty list rather than falling back to all apps.
  EXPECT_TRUE(AppsOfGroup(apps, "9").empty());
  // The program's own groups that are not application lists show no application rows.
  EXPECT_TRUE(AppsOfGroup(apps, kGroupNoApps).empty());
  EXPECT_TRUE(AppsOfGroup(apps, kGroupLatestNews).empty());
}

TEST(RowModel, SelectedOnlyShowsExactlyTheTickedAppsInCatalogueOrder) {
  const AppList apps = Catalogue4();
  EXPECT_TRUE(AppsOfGroup(apps, kGroupSelectedOnly).empty());
  // With nothing ticked, the selected-only group is empty and its message row carries this text.
  EXPECT_EQ(EmptyGroupMessage(kGroupSelectedOnly), "You didn't select any application");
  // Ticked while another group was shown, in reverse order.
  apps[3]->selected = true;
  apps[0]->selected = true;
  // Zip was ticked before Archiver, yet the result follows the catalogue order, so the group
  // filters the sorted list rather than recording tick order.
  EXPECT_EQ(Names(AppsOfGroup(apps, kGroupSelectedOnly)), (std::vector<std::string>{"Archiver", "Zip"}));
}

TEST(RowModel, MessageRowTexts) {
  EXPECT_EQ(EmptyGroupMessage(kGroupLatestNews), "No news available");
  EXPECT_EQ(EmptyGroupMessage(kGroupNoApps), "No applications found in the selected category.");
  // A group id without a message of its own, such as "12" or show-all, gets the category message.
  EXPECT_EQ(EmptyGroupMessage("12"), "No applications found in the selected category.");
  EXPECT_EQ(EmptyGroupMessage(kGroupShowAll), "No applications found in the selected category.");
}

TEST(RowModel, InstallCaptionCountsTickedAppsInEveryGroup) {
  AppList apps = Catalogue4();
  EXPECT_EQ(InstallCaption(apps), "Install apps");
  // Indexes 0, 1 and 3 are Archiver (group 7), Browser (group 5) and Zip (group 7), so the count
  // spans groups rather than just the one shown.
  for (int i : {0, 1, 3}) apps[i]->selected = true;
  EXPECT_EQ(InstallCaption(apps), "Install 3 app(s)");
}

TEST(RowModel, CaptionFacesAndBackgroundsFollowTheAppState) {
  struct Case {
    const char* what;
    AppPtr app;
    const char* caption;
    int face, faceHovered, faceHighlighted, faceHoveredHighlighted;
    int background, backgroundHovered;
    const char* description;
  };
  // The expected faces are the state plus 3 when hovered plus 6 when highlighted, with state 0 for
  // not installed, 1 for installed and 2 for an update; an update wins over an installed version.
  // Backgrounds are 2 × state, plus 1 when hovered.
  const Case cases[] = {
      {"not installed", App("A", "1"), "Install", 0, 3, 6, 9, 0, 1, "Install"},
      {"installed", App("A", "1", "1.0"), "Reinstall", 1, 4, 7, 10, 2, 3, "Reinstall"},
      {"update", App("A", "1", "", true), "Update", 2, 5, 8, 11, 4, 5, "Update to 4.2.1"},
      {"installed with update", App("A", "1", "1.0", true), "Update", 2, 5, 8, 11, 4, 5, "Update to 4.2.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ActionCaption(ActionOf(*c.app)), c.caption);
    EXPECT_EQ(ActionFace(*c.app, false, false), c.face);
    EXPECT_EQ(ActionFace(*c.app, true, false), c.faceHovered);
    EXPECT_EQ(ActionFace(*c.app, false, true), c.faceHighlighted);
    EXPECT_EQ(ActionFace(*c.app, true, true), c.faceHoveredHighlighted);
    EXPECT_EQ(RowBackground(*c.app, false), c.background);
    EXPECT_EQ(RowBackground(*c.app, true), c.backgroundHovered);
    EXPECT_EQ(ActionDescription(*c.app), c.description);
  }
}

TEST(RowModel, CheckAndIgnorePictures) {
  AppPtr app = App("A", "1");
  // An unticked row shows check picture 3 and a ticked one shows 2.
  EXPECT_EQ(CheckPicture(*app), 3);
  app->selected = true;
  EXPECT_EQ(CheckPicture(*app), 2);
  // Without an update and without the ignore shown, there is no picture (-1) and no hint.
  EXPECT_EQ(IgnorePicture(*app, false), -1);
  EXPECT_EQ(IgnoreHint(*app, false), "");
  EXPECT_EQ(IgnorePicture(*app, true), 9);
  EXPECT_EQ(IgnoreHint(*app, true), "Updates for this application are being ignored; click to show updates.");
  app->updateAvailable = true;
  // Once an update is available, the picture is 8 whatever the second argument, and the hint
  // offers to ignore updates.
  EXPECT_EQ(IgnorePicture(*app, false), 8);
  EXPECT_EQ(IgnorePicture(*app, true), 8);
  EXPECT_EQ(IgnoreHint(*app, true), "Click to ignore updates for this application.");
}

TEST(RowModel, PartsKeepTheirDistanceToTheRightEdge) {
  // The list is 588 wide: right-anchored parts move 33 pixels right of the 555 design.
  EXPECT_EQ(PartPlace(RowPart::Action, 588, kBaseDpi).left, 497);
  EXPECT_EQ(PartPlace(RowPart::Info, 588, kBaseDpi).left, 433);
  // Check and Name are anchored left and keep their design positions at any width.
  EXPECT_EQ(PartPlace(RowPart::Check, 588, kBaseDpi).left, 9);
  EXPECT_EQ(PartPlace(RowPart::Name, 588, kBaseDpi).left, 65);
  // The panel spans the whole row width it is given.
  EXPECT_EQ(PartPlace(RowPart::Panel, 588, kBaseDpi).width, 588);
}

// At 150 % and 200 % the parts are the design's scaled: a click on a part's scaled place lands on it,
// a click where the part lies at 100 % does not, and right-anchored parts keep their scaled distance to
// the row's right edge.
TEST(RowModel, PartsAndClicksScaleWithTheDpi) {
  struct Case {
    int dpi, rowWidth;
    RowPart part;
    PartRect place;
  };
  // Each place is the 100 % place scaled, then re-anchored for right-anchored parts. At 192 DPI
  // (2×), Action's 91-pixel gap becomes 182, so its left is 1176 − 182 = 994, and its 88 × 25 size
  // becomes 176 × 50. At 144 DPI the 31-pixel row becomes 47.
  const Case cases[] = {
      {192, 1176, RowPart::Action, {994, 6, 176, 50}}, {192, 1176, RowPart::Info, {866, 6, 108, 48}},
      {192, 1176, RowPart::Check, {18, 8, 40, 40}},    {192, 1176, RowPart::Panel, {0, 0, 1176, 62}},
      {144, 882, RowPart::Action, {745, 5, 132, 37}},  {144, 882, RowPart::Name, {98, 9, 250, 24}},
      {144, 882, RowPart::Panel, {0, 0, 882, 47}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.part)) + " at " + std::to_string(c.dpi));
    const PartRect p = PartPlace(c.part, c.rowWidth, c.dpi);
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.width, p.height}),
              (std::vector<int>{c.place.left, c.place.top, c.place.width, c.place.height}));
    if (c.part == RowPart::Panel) continue;
    // The middle of each scaled place must hit that part. Hovered and ignoreShown are both true,
    // because otherwise Info and Ignore could not be hit at all.
    EXPECT_EQ(PartAt(p.left + p.width / 2, p.top + p.height / 2, c.rowWidth, c.dpi, true, true), c.part);
  }
  // Where Info sits at 100 % is the name at 200 %; the bottom half of a 62-pixel row is still the row.
  EXPECT_EQ(PartAt(440, 20, 1176, 192, true, false), RowPart::Name);
  EXPECT_EQ(PartAt(10, 45, 1176, 192, true, false), RowPart::Panel);
  EXPECT_EQ(PartAt(10, 62, 1176, 192, true, false), RowPart::None);
  const PartRect video = NewsPartPlace(NewsPart::Video, 1176, 192);
  EXPECT_EQ(video.left + video.width, 1176 - 8);  // 4 pixels from the edge at 100 %
  // The row has both the video and the review button, as in the news test further down.
  const NewsRow both{nullptr, false, true, true, false};
  EXPECT_EQ(NewsButtonAt(video.left + 1, video.top + 1, 1176, 192, both), NewsPart::Video);
  // x 494 is Video's left edge at 100 %; at 200 % the video button lies much further right, so
  // this point hits no button.
  EXPECT_EQ(NewsButtonAt(494, 10, 1176, 192, both), NewsPart::None);

  RowListModel model;
  model.Reset(20);
  model.SetDpi(192);
  // At 192 DPI each row is 62 pixels high, so 20 rows give 1240.
  EXPECT_EQ(model.ContentHeight(), 20 * 62);
  EXPECT_EQ(model.RowAt(10, 61, 1176, 806, 0), 0);
  // y 61 is row 0's last line, and y 62 starts row 1.
  EXPECT_EQ(model.RowAt(10, 62, 1176, 806, 0), 1);
  // An 806-pixel view holds exactly 13 rows of 62, so the exclusive end is 13.
  EXPECT_EQ(model.VisibleRows(806, 0), (std::pair<int, int>{0, 13}));
  // Showing the last row puts its bottom at the view's bottom: 1240 − 806 = 434.
  EXPECT_EQ(model.OffsetShowing(19, 806, 0), 20 * 62 - 806);
}

TEST(RowModel, PartUnderAPointAndItsCommand) {
  struct Case {
    int x, y;
    bool hovered, ignoreShown;
    RowPart part;
    RowCommand command;
  };
  // At 100 % and 588 wide, Action covers x 497 to 584 and y 3 to 27. Info near x 440 can be hit
  // only on a hovered row, and Ignore near x 405 only on a hovered row that shows the ignore
  // picture. Every part except Action, Info and Ignore toggles the selection, and None runs
  // nothing.
  const Case cases[] = {
      {500, 10, false, false, RowPart::Action, RowCommand::RunAction},
      {496, 10, true, false, RowPart::Panel, RowCommand::ToggleSelection},  // one left of the button
      {584, 27, true, false, RowPart::Action, RowCommand::RunAction},       // its last pixel
      {585, 27, true, false, RowPart::Panel, RowCommand::ToggleSelection},
      {440, 10, true, false, RowPart::Info, RowCommand::ShowInfo},
      {440, 10, false, false, RowPart::Panel, RowCommand::ToggleSelection},  // Info hidden
      {405, 10, true, true, RowPart::Ignore, RowCommand::ToggleIgnore},
      {405, 10, true, false, RowPart::Panel, RowCommand::ToggleSelection},  // no ignore picture
      {405, 10, false, true, RowPart::Panel, RowCommand::ToggleSelection},  // not hovered
      {15, 10, false, false, RowPart::Check, RowCommand::ToggleSelection},
      {50, 10, false, false, RowPart::Icon, RowCommand::ToggleSelection},
      {100, 10, false, false, RowPart::Name, RowCommand::ToggleSelection},
      {300, 12, true, false, RowPart::Version, RowCommand::ToggleSelection},
      {588, 10, true, false, RowPart::None, RowCommand::None},
      {10, 31, true, false, RowPart::None, RowCommand::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Every case uses the 100 % DPI and a 588-pixel row, so x 588 and y 31 lie just outside the
    // row.
    const RowPart part = PartAt(c.x, c.y, 588, kBaseDpi, c.hovered, c.ignoreShown);
    EXPECT_EQ(part, c.part);
    EXPECT_EQ(CommandOf(part), c.command);
  }
}

// From a part, Tab and Shift+Tab: the next part of the row, or nothing (the focus leaves the list).
TEST(RowModel, TabGoesThroughTheRowsButtonsInTheOrderTheyStand) {
  struct Case {
    RowPart from;
    bool backwards, ignoreShown;
    std::optional<RowPart> to;
  };
  // Going forward, the order is Ignore, Info, Action, and then the focus leaves the list. None
  // stands for the row itself: backwards from Info without the ignore lands on the row, and
  // backwards from the row leaves the list.
  const Case cases[] = {
      {RowPart::None, false, true, RowPart::Ignore},
      {RowPart::Ignore, false, true, RowPart::Info},
      {RowPart::Info, false, true, RowPart::Action},
      {RowPart::Action, false, true, std::nullopt},
      {RowPart::None, false, false, RowPart::Info},
      {RowPart::Action, true, false, RowPart::Info},
      {RowPart::Info, true, false, RowPart::None},
      {RowPart::Info, true, true, RowPart::Ignore},
      {RowPart::None, true, true, std::nullopt},
      // A part the row no longer shows (the ignore after the update was ignored) counts as the row.
      {RowPart::Ignore, false, false, RowPart::Info},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextKeyboardPart(c.from, c.backwards, c.ignoreShown), c.to)
        << static_cast<int>(c.from) << (c.backwards ? " back" : " on") << (c.ignoreShown ? " ignore" : "");
  }
}

TEST(RowModel, ButtonsOfARowAreNamedWithTheApplication) {
  const AppPtr fresh = App("Firefox", "5");
  const AppPtr installed = App("Firefox", "5", "1.0");
  const AppPtr updated = App("Firefox", "5", "1.0", true);
  EXPECT_EQ(PartName(*fresh, RowPart::Action, false), "Install Firefox");
  EXPECT_EQ(PartName(*installed, RowPart::Action, false), "Reinstall Firefox");
  EXPECT_EQ(PartName(*updated, RowPart::Action, true), "Update Firefox");
  EXPECT_EQ(PartName(*updated, RowPart::Ignore, false), "Ignore updates for Firefox");
  // Its picture offers the ignore while the update shows, even with an older version ignored.
  EXPECT_EQ(PartName(*updated, RowPart::Ignore, true), "Ignore updates for Firefox");
  // Without an update, a shown ignore picture offers to show updates again.
  EXPECT_EQ(PartName(*installed, RowPart::Ignore, true), "Show updates for Firefox");
  EXPECT_EQ(PartName(*fresh, RowPart::Info, false), "Info about Firefox");
  // Parts without a button, such as the name, get an empty name.
  EXPECT_EQ(PartName(*fresh, RowPart::Name, false), "");
}

TEST(RowModel, NewsButtonsFollowTheRightEdgeAndShowOnlyWhenTheEntryHasThem) {
  // 588 wide: 39 pixels right of the 549 design; the name and icon stay.
  EXPECT_EQ(NewsPartPlace(NewsPart::Video, 588, kBaseDpi).left, 494);
  EXPECT_EQ(NewsPartPlace(NewsPart::Review, 588, kBaseDpi).left, 400);
  EXPECT_EQ(NewsPartPlace(NewsPart::NewApp, 588, kBaseDpi).left, 365);
  // The title keeps its design place at 65, like the app row's Name.
  EXPECT_EQ(NewsPartPlace(NewsPart::Title, 588, kBaseDpi).left, 65);
  const NewsRow both{nullptr, false, true, true, false}, videoOnly{nullptr, false, true, false, false};
  struct Case {
    int x, y;
    const NewsRow* row;
    NewsPart button;
  };
  // At 100 % and 588 wide, Video spans x 494 to 583 and starts at y 3. Review answers only on a
  // row that has it and still covers x 489, just left of Video. A point on the title hits no
  // button.
  const Case cases[] = {
      {494, 3, &both, NewsPart::Video},      {583, 26, &both, NewsPart::Video},
      {584, 10, &both, NewsPart::None},      {400, 10, &both, NewsPart::Review},
      {400, 10, &videoOnly, NewsPart::None}, {489, 10, &both, NewsPart::Review},
      {494, 2, &both, NewsPart::None},       {100, 10, &both, NewsPart::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(NewsButtonAt(c.x, c.y, 588, kBaseDpi, *c.row), c.button);
  }
  // Video with neither flag gives 0; the Review part and each flag raise the index, up to 7 for
  // Review with both.
  EXPECT_EQ(NewsButtonFace(NewsPart::Video, false, false), 0);
  EXPECT_EQ(NewsButtonFace(NewsPart::Review, true, false), 3);
  EXPECT_EQ(NewsButtonFace(NewsPart::Video, false, true), 4);
  EXPECT_EQ(NewsButtonFace(NewsPart::Review, true, true), 7);
  EXPECT_EQ(NewsDescription(NewsRow{nullptr, true, false, false, true}), "New, new application");
  // A row with only the video button reads just "video".
  EXPECT_EQ(NewsDescription(videoOnly), "video");
}

TEST(RowListModel, RowUnderAPointWithScrolling) {
  RowListModel model;
  model.Reset(20);
  // At 100 % a row is 31 pixels high, so 20 rows are 620 high.
  EXPECT_EQ(model.ContentHeight(), 620);
  EXPECT_EQ(model.RowAt(10, 0, 588, 403, 0), 0);
  EXPECT_EQ(model.RowAt(10, 30, 588, 403, 0), 0);  // the row's last line
  EXPECT_EQ(model.RowAt(10, 31, 588, 403, 0), 1);
  // Scrolled by 93 = 3 × 31, the view's top line is row 3's first line.
  EXPECT_EQ(model.RowAt(10, 0, 588, 403, 93), 3);
  // 402 + 217 = 619, the content's last line, which belongs to row 19.
  EXPECT_EQ(model.RowAt(10, 402, 588, 403, 217), 19);
  // Points left of the row, past its width, or below the 403-pixel view give -1.
  EXPECT_EQ(model.RowAt(-1, 10, 588, 403, 0), -1);
  EXPECT_EQ(model.RowAt(589, 10, 588, 403, 0), -1);
  EXPECT_EQ(model.RowAt(10, 404, 588, 403, 0), -1);
  model.Reset(2);
  // Two rows end at y 62, so y 70 lies inside the view but past the content.
  EXPECT_EQ(model.RowAt(10, 70, 588, 403, 0), -1);  // below the last row
}

TEST(RowListModel, VisibleRowsAreOnlyThoseOnScreen) {
  RowListModel model;
  model.Reset(10000);
  EXPECT_EQ(model.VisibleRows(403, 0), (std::pair<int, int>{0, 13}));  // 403 = 13 x 31
  // Offset 3105 puts the view's top 5 pixels into row 100. Its bottom at 3508 falls inside row
  // 113, so the exclusive end is 114.
  EXPECT_EQ(model.VisibleRows(403, 31 * 100 + 5), (std::pair<int, int>{100, 114}));
  model.Reset(3);
  // The end is clamped to the row count, and an empty model gives an empty range.
  EXPECT_EQ(model.VisibleRows(403, 0), (std::pair<int, int>{0, 3}));
  model.Reset(0);
  EXPECT_EQ(model.VisibleRows(403, 0), (std::pair<int, int>{0, 0}));
}

TEST(RowListModel, HoverChangesOnlyTheRowsConcerned) {
  RowListModel model;
  model.Reset(5);
  // SetHovered returns the rows to redraw: the one that lost the hover and the one that gained it.
  EXPECT_EQ(model.SetHovered(2), std::vector<int>{2});
  EXPECT_TRUE(model.SetHovered(2).empty());  // the mouse rests: nothing to draw
  EXPECT_EQ(model.SetHovered(3), (std::vector<int>{2, 3}));
  EXPECT_EQ(model.SetHovered(-1), std::vector<int>{3});
  // An index past the 5 rows clears the hover. Nothing was hovered before, so there is nothing to
  // redraw.
  EXPECT_EQ(model.SetHovered(7), std::vector<int>{});  // beyond the rows: none hovered
  EXPECT_EQ(model.Hovered(), -1);
  model.SetHovered(1);
  model.Reset(5);  // a rebuild forgets hover and focus
  EXPECT_EQ(model.Hovered(), -1);
}

TEST(RowListModel, FocusMovesByKeyAndScrollsIntoView) {
  RowListModel model;
  model.Reset(20);
  model.MoveFocus(1);
  EXPECT_EQ(model.Focus(), 0);  // the first arrow lands on the first row
  model.MoveFocus(1);
  EXPECT_EQ(model.Focus(), 1);
  // Moves clamp at the first and last row instead of wrapping.
  model.MoveFocus(-5);
  EXPECT_EQ(model.Focus(), 0);
  model.MoveFocus(100);
  EXPECT_EQ(model.Focus(), 19);
  // Focusing row 19 scrolls until its bottom meets the view's bottom: 620 − 403 = 217.
  EXPECT_EQ(model.OffsetShowing(19, 403, 0), 620 - 403);
  // A row above the view scrolls to its top, while a row already fully visible keeps the current
  // offset.
  EXPECT_EQ(model.OffsetShowing(0, 403, 217), 0);
  EXPECT_EQ(model.OffsetShowing(5, 403, 0), 0);
  RowListModel empty;
  // With no rows, the focus stays at -1.
  empty.MoveFocus(1);
  EXPECT_EQ(empty.Focus(), -1);
}

}  // namespace
}  // namespace kestrova

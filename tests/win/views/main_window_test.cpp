// The main window with a catalogue put in place by hand, under Wine: the groups and rows it shows,
// hover from the mouse, the keyboard, and what a screen reader reads through oleacc.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/ignore_list.h"
#include "catalogue/news_flows_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "ui/timer_ex_win.h"
#include "views/ignore_dialog_win.h"
#include "views/main_window_win.h"
#include "win/accessible_reading.h"
#include "win/views/view_fixtures.h"

namespace kestrova {
namespace {

AppPtr App(const std::string& id, const std::string& name, const std::string& group,
           const std::string& installed, bool update) {
  auto app = std::make_shared<TOneApp>();
  app->id = id;
  app->name = name;
  app->groupId = group;
  app->catalogueVersion = "4.2.1";
  app->installedVersion = installed;
  app->updateAvailable = update;
  if (update) app->newVersion = "4.2.1";
  return app;
}

void FillCatalogue(int extraApps = 0) {
  CatalogueState& state = Catalogue();
  state.groups = {test::Group("-1", "Show all"), test::Group("-2", "Show selected only"),
                  test::Group("-4", "Latest news"), test::Group("5", "Browsers"), test::Group("7", "Tools")};
  state.apps = {App("11", "Browser 2", "5", "3.0", true), App("12", "Archiver", "7", "1.0", false),
                App("13", "Editor", "7", "", false)};
  for (int i = 0; i < extraApps; ++i) {
    state.apps.push_back(App(std::to_string(1000 + i), "Tool " + std::to_string(i), "7", "", false));
  }
  state.currentGroupId.clear();
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    FillCatalogue();
    MainWindowHooks hooks;
    hooks.installApp = [this](const std::string& id) { installed.push_back(id); };
    ASSERT_TRUE(window.Create(hooks));
    window.LoadGroupsAndApps();
    window.ShowMain();
    UpdateWindow(window.hwnd());
  }
  void TearDown() override {
    Catalogue().apps.clear();
    Catalogue().groups.clear();
    CoUninitialize();
  }

  IAccessible* Accessible(HWND list) {
    IAccessible* object = nullptr;
    EXPECT_EQ(AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    return object;
  }

  TfLarkspurMain window;
  std::vector<std::string> installed;
};

TEST_F(MainWindowTest, ShowsTheGroupsAndTheFirstGroupsRowsInCatalogueOrder) {
  ASSERT_EQ(window.GroupsList().Model().Count(), 5);
  EXPECT_EQ(Catalogue().currentGroupId, "-1");
  ASSERT_EQ(window.Rows().Apps().size(), 3u);
  EXPECT_EQ(window.Rows().Apps()[0]->name, "Browser 2");
  EXPECT_EQ(window.InstallButton().Caption(), "Install apps");
  // Every row references the list while it shows; a rebuild lets go.
  const AppPtr editor = Catalogue().apps[2];
  EXPECT_NE(editor->row.rowPanel, nullptr);
  window.SelectGroup(Catalogue().groups[3]);  // Browsers
  EXPECT_EQ(editor->row.rowPanel, nullptr);
  ASSERT_EQ(window.Rows().Apps().size(), 1u);
  window.SelectGroup(Catalogue().groups[1]);  // nothing ticked
  EXPECT_TRUE(window.Rows().Apps().empty());
  EXPECT_EQ(window.Rows().Message(), "You didn't select any application");
}

TEST_F(MainWindowTest, HoverFollowsTheMouseAndChangesOnlyTheHoveredRow) {
  if (GetForegroundWindow() != window.hwnd()) GTEST_SKIP() << "the window could not take the foreground";
  const HWND rows = window.Rows().hwnd();
  SendMessageA(rows, WM_MOUSEMOVE, 0, MAKELPARAM(100, 31 + 10));
  const auto& apps = window.Rows().Apps();
  EXPECT_FALSE(apps[0]->hovered);
  EXPECT_TRUE(apps[1]->hovered);
  EXPECT_FALSE(apps[2]->hovered);
  SendMessageA(rows, WM_MOUSEMOVE, 0, MAKELPARAM(100, 62 + 30));
  EXPECT_FALSE(apps[1]->hovered);
  EXPECT_TRUE(apps[2]->hovered);
  // The first row has an update: its ignore picture's hint offers the ignore.
  SendMessageA(rows, WM_MOUSEMOVE, 0, MAKELPARAM(100, 10));
  const HWND tooltip = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr);
  ASSERT_NE(tooltip, nullptr);
  char hint[128] = {};
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = rows;
  tool.lpszText = hint;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof hint, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(hint, "Click to ignore updates for this application.");
  SendMessageA(rows, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(apps[0]->hovered);
  // A hidden window does not follow the mouse.
  window.HideMain();
  SendMessageA(rows, WM_MOUSEMOVE, 0, MAKELPARAM(100, 10));
  EXPECT_FALSE(apps[0]->hovered);
}

TEST_F(MainWindowTest, KeyboardMovesTheFocusTicksAndRunsTheAction) {
  const HWND rows = window.Rows().hwnd();
  SetFocus(rows);
  SendMessageA(rows, WM_KEYDOWN, VK_DOWN, 0);  // first row
  SendMessageA(rows, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(rows, WM_KEYDOWN, VK_DOWN, 0);  // Editor, not installed
  EXPECT_EQ(window.Rows().Model().Focus(), 2);
  SendMessageA(rows, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(Catalogue().apps[2]->selected);
  EXPECT_EQ(window.InstallButton().Caption(), "Install 1 app(s)");
  SendMessageA(rows, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(installed, std::vector<std::string>{"13"});
  EXPECT_FALSE(Catalogue().apps[2]->selected);  // the action installs this one alone
  // Tab goes through the row's Info and action buttons, then from the rows to the search field.
  MSG tab{rows, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(window.HandleDialogKey(tab));
  EXPECT_EQ(GetFocus(), window.SearchHandle());
}

// The search field as the user types in it: the text goes in with the focus, the rows follow.
void TypeSearch(TfLarkspurMain& window, const char* text) {
  SetFocus(window.SearchHandle());
  SetWindowTextA(window.SearchHandle(), text);
  ProcessMessages();
}

std::string SearchText(TfLarkspurMain& window) {
  char text[64] = {};
  GetWindowTextA(window.SearchHandle(), text, sizeof text);
  return text;
}

std::vector<std::string> RowNames(TfLarkspurMain& window) {
  std::vector<std::string> names;
  for (const AppPtr& app : window.Rows().Apps()) names.push_back(app->name);
  return names;
}

// A mouse click on a row's part as the system delivers it: the press, then the release.
void ClickPart(TAppRowList& rows, int row, RowPart part) {
  const PartRect place = PartPlace(part, rows.ClientWidth(), rows.Dpi());
  const LPARAM at =
      MAKELPARAM(place.left + 5, row * rows.Model().RowHeight() - rows.Offset() + place.top + 5);
  SendMessageA(rows.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(rows.hwnd(), WM_LBUTTONUP, 0, at);
  ProcessMessages();
}

TEST_F(MainWindowTest, AClickOnASearchResultActsOnItAndKeepsTheResults) {
  TypeSearch(window, "EDIT");
  ASSERT_EQ(RowNames(window), std::vector<std::string>{"Editor"});
  // Its action button: the request names the result, not the group's first row.
  ClickPart(window.Rows(), 0, RowPart::Action);
  EXPECT_EQ(installed, std::vector<std::string>{"13"});
  EXPECT_EQ(GetFocus(), window.Rows().hwnd());
  EXPECT_EQ(RowNames(window), std::vector<std::string>{"Editor"});
  EXPECT_EQ(SearchText(window), "EDIT");
  // Its check box ticks the result.
  ClickPart(window.Rows(), 0, RowPart::Check);
  EXPECT_TRUE(Catalogue().apps[2]->selected);
  EXPECT_FALSE(Catalogue().apps[0]->selected);
  EXPECT_EQ(window.InstallButton().Caption(), "Install 1 app(s)");
  // Back in the field and out to the groups: the search ends and the group shows whole.
  SetFocus(window.SearchHandle());
  ProcessMessages();
  EXPECT_TRUE(window.Search().Active());
  SetFocus(window.GroupsList().hwnd());
  ProcessMessages();
  EXPECT_FALSE(window.Search().Active());
  EXPECT_EQ(SearchText(window), "");
  EXPECT_TRUE(window.SearchHint().Visible());
  EXPECT_EQ(RowNames(window), (std::vector<std::string>{"Browser 2", "Archiver", "Editor"}));
}

// A keyboard user reaches the results from the field: Space and Enter act on the focused result, and so
// does a click on its Info button; the results stay.
TEST_F(MainWindowTest, TheKeysAndTheInfoButtonOfASearchResultActOnIt) {
  AppPtr informed;
  window.Hooks().showAppInfo = [&](const AppPtr& app, POINT) { informed = app; };
  TypeSearch(window, "EDIT");
  ASSERT_EQ(RowNames(window), std::vector<std::string>{"Editor"});
  const HWND rows = window.Rows().hwnd();
  SetFocus(rows);
  ProcessMessages();
  SendMessageA(rows, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(rows, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(Catalogue().apps[2]->selected);
  EXPECT_FALSE(Catalogue().apps[0]->selected);
  SendMessageA(rows, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(installed, std::vector<std::string>{"13"});
  EXPECT_EQ(RowNames(window), std::vector<std::string>{"Editor"});
  EXPECT_EQ(SearchText(window), "EDIT");
  // The Info button shows while its row is hovered, which needs the window in front.
  if (GetForegroundWindow() != window.hwnd()) GTEST_SKIP() << "the window could not take the foreground";
  const PartRect info = PartPlace(RowPart::Info, window.Rows().ClientWidth(), window.Rows().Dpi());
  SendMessageA(rows, WM_MOUSEMOVE, 0, MAKELPARAM(info.left + 5, info.top + 5));
  ClickPart(window.Rows(), 0, RowPart::Info);
  ASSERT_NE(informed, nullptr);
  EXPECT_EQ(informed->id, "13");
  EXPECT_EQ(RowNames(window), std::vector<std::string>{"Editor"});
}

TEST_F(MainWindowTest, TheSearchOutlivesTheWindowsDeactivationAndEndsWithTheResultsFocusLeaving) {
  TypeSearch(window, "ar");
  ASSERT_EQ(RowNames(window), std::vector<std::string>{"Archiver"});
  EXPECT_FALSE(window.SearchHint().Visible());
  // Another window comes forward (Alt+Tab, a message), then the main window again.
  WindowSpec shape;
  shape.className = "SearchTestOther";
  shape.style = WS_POPUP | WS_VISIBLE;
  shape.width = shape.height = 50;
  class Other : public Window {
   public:
    bool Make(const WindowSpec& s) { return CreateWindowFor(s); }
  } other;
  ASSERT_TRUE(other.Make(shape));
  SetActiveWindow(other.hwnd());
  ProcessMessages();
  EXPECT_NE(GetFocus(), window.SearchHandle());
  EXPECT_EQ(RowNames(window), std::vector<std::string>{"Archiver"});
  EXPECT_EQ(SearchText(window), "ar");
  SetActiveWindow(window.hwnd());
  ProcessMessages();
  EXPECT_EQ(GetFocus(), window.SearchHandle());  // where the user left it
  // A result's click moves the focus to the rows; from there, Tab to the field and on to the bottom
  // buttons ends the search.
  ClickPart(window.Rows(), 0, RowPart::Name);
  EXPECT_TRUE(Catalogue().apps[1]->selected);
  EXPECT_EQ(RowNames(window), std::vector<std::string>{"Archiver"});
  MSG tab{window.Rows().hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(window.HandleDialogKey(tab));  // Info, action, field
  ProcessMessages();
  EXPECT_EQ(GetFocus(), window.SearchHandle());
  EXPECT_TRUE(window.Search().Active());
  tab.hwnd = window.SearchHandle();
  EXPECT_TRUE(window.HandleDialogKey(tab));
  ProcessMessages();
  EXPECT_FALSE(window.Search().Active());
  EXPECT_EQ(RowNames(window), (std::vector<std::string>{"Browser 2", "Archiver", "Editor"}));
}

TEST_F(MainWindowTest, AGroupChangeEndsTheSearchAndASearchThatFindsNothingOffersASuggestion) {
  int suggestions = 0;
  window.Hooks().suggestApp = [&suggestions] { ++suggestions; };
  window.SelectGroup(Catalogue().groups[1]);  // nothing ticked: a message without a click
  const auto underlined = [this] {
    const std::vector<DrawnText> texts = window.Rows().DrawnTexts();
    LOGFONTA font{};
    return !texts.empty() && GetObjectA(texts[0].font, sizeof font, &font) && font.lfUnderline;
  };
  EXPECT_EQ(window.Rows().Message(), "You didn't select any application");
  EXPECT_FALSE(underlined());
  window.SelectGroup(Catalogue().groups[4]);  // Tools
  TypeSearch(window, "zqxj");
  EXPECT_TRUE(window.Rows().Apps().empty());
  EXPECT_EQ(window.Rows().Message().rfind("Didn", 0), 0u);
  EXPECT_TRUE(window.SuggestButton().Visible());
  EXPECT_TRUE(window.SuggestButton().HasNormalFace());  // a blue button, not white on the white list
  EXPECT_TRUE(underlined());  // the message takes a click: Enter on the empty list suggests
  SendMessageA(window.Rows().hwnd(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(suggestions, 1);
  window.SelectGroup(Catalogue().groups[1]);
  EXPECT_FALSE(window.Search().Active());
  EXPECT_EQ(SearchText(window), "");
  EXPECT_FALSE(window.SuggestButton().Visible());
  EXPECT_EQ(window.Rows().Message(), "You didn't select any application");
  EXPECT_FALSE(underlined());
}

TEST_F(MainWindowTest, TheSearchHintIsItalicWithTheTextCursor) {
  LOGFONTA font{};
  ASSERT_TRUE(GetObjectA(window.SearchHint().Font(), sizeof font, &font));
  EXPECT_TRUE(font.lfItalic);
  EXPECT_EQ(window.SearchHint().CursorShape(), IDC_IBEAM);
  EXPECT_EQ(window.SearchHint().Text(), "Type an application name");
}

TEST(MainWindowCues, TheFocusFrameShowsOnceKeysAreUsedOrAlwaysByTheUsersSetting) {
  BOOL userSetting = FALSE;
  SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &userSetting, 0);
  CoInitialize(nullptr);
  for (const BOOL alwaysCues : {FALSE, TRUE}) {
    // Changed for this session only.
    SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(alwaysCues)),
                          0);
    FillCatalogue();
    TfLarkspurMain window;
    ASSERT_TRUE(window.Create({}));
    window.LoadGroupsAndApps();
    window.ShowMain();
    // A click on a row focuses it: the frame shows only by the setting.
    ClickPart(window.Rows(), 1, RowPart::Name);
    ASSERT_EQ(GetFocus(), window.Rows().hwnd());
    EXPECT_EQ(window.Rows().ShowsFocusCue(), alwaysCues != FALSE);
    SetFocus(window.InstallButton().hwnd());
    EXPECT_EQ(window.InstallButton().ShowsFocusCue(), alwaysCues != FALSE);
    // A key moves the focus row: from now on the frames show.
    SetFocus(window.Rows().hwnd());
    MSG down{window.Rows().hwnd(), WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    EXPECT_FALSE(window.HandleDialogKey(down));  // the list moves its focus itself
    EXPECT_TRUE(window.FocusCuesShown());
    EXPECT_TRUE(window.Rows().ShowsFocusCue());
    SetFocus(window.InstallButton().hwnd());
    EXPECT_TRUE(window.InstallButton().ShowsFocusCue());
    Catalogue().apps.clear();
    Catalogue().groups.clear();
  }
  SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(userSetting)),
                        0);
  CoUninitialize();
}

// Where the keyboard focus is: a control, and on the rows list the focused row and its part.
struct FocusAt {
  HWND control = nullptr;
  int row = -1;
  RowPart part = RowPart::None;
  bool operator==(const FocusAt&) const = default;
};

FocusAt FocusOf(TfLarkspurMain& window) {
  FocusAt at{GetFocus()};
  if (at.control == window.Rows().hwnd()) {
    at.row = window.Rows().Model().Focus();
    at.part = window.Rows().FocusedRowPart();
  }
  return at;
}

// Tab, or Shift+Tab, as the program's message filter hands it to the window.
bool PressTab(TfLarkspurMain& window, bool backwards) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = backwards ? 0x80 : 0;
  SetKeyboardState(keys);
  MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  const bool handled = window.HandleDialogKey(tab);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  ProcessMessages();
  return handled;
}

// Every control is a stop, in reading order; inside the rows list Tab goes through the focused row's
// buttons (its ignore picture only where the row shows one), and the cycle wraps round.
TEST_F(MainWindowTest, TabGoesRoundEveryControlAndThroughTheFocusedRowsButtons) {
  window.SetUpdatesLabel("1 new update(s)");
  window.ShowBell(true);
  const std::vector<TImageButton*> top = window.TopButtons();
  const HWND bell = window.Bell().hwnd(), groups = window.GroupsList().hwnd(), rows = window.Rows().hwnd();
  const HWND search = window.SearchHandle(), check = window.CheckUpdatesButton().hwnd(),
             install = window.InstallButton().hwnd();
  const auto row = [rows](int index, RowPart part) { return FocusAt{rows, index, part}; };
  struct Case {
    const char* what;
    FocusAt from;
    bool backwards;
    FocusAt to;
  };
  // Rows: 0 "Browser 2" has an update (so an ignore picture), 2 "Editor" none; before each case the
  // list's focused row is "Editor" unless the case starts in the list.
  const Case cases[] = {
      {"Facebook", {top[0]->hwnd()}, false, {top[1]->hwnd()}},
      {"Google+", {top[1]->hwnd()}, false, {top[2]->hwnd()}},
      {"Settings", {top[2]->hwnd()}, false, {top[3]->hwnd()}},
      {"Help", {top[3]->hwnd()}, false, {top[4]->hwnd()}},
      {"Close", {top[4]->hwnd()}, false, {bell}},
      {"the bell", {bell}, false, {groups}},
      {"the groups: the focused row", {groups}, false, row(2, RowPart::None)},
      {"a row with an update", row(0, RowPart::None), false, row(0, RowPart::Ignore)},
      {"its ignore picture", row(0, RowPart::Ignore), false, row(0, RowPart::Info)},
      {"its Info", row(0, RowPart::Info), false, row(0, RowPart::Action)},
      {"its action", row(0, RowPart::Action), false, {search}},
      {"a row without an ignore picture", row(2, RowPart::None), false, row(2, RowPart::Info)},
      {"the search field", {search}, false, {check}},
      {"Check for updates", {check}, false, {install}},
      {"Install apps: round to the top", {install}, false, {top[0]->hwnd()}},
      {"back from Facebook", {top[0]->hwnd()}, true, {install}},
      {"back from the field: the row's last button", {search}, true, row(2, RowPart::Action)},
      {"back from Info", row(0, RowPart::Info), true, row(0, RowPart::Ignore)},
      {"back from Info without ignore", row(2, RowPart::Info), true, row(2, RowPart::None)},
      {"back from the row", row(0, RowPart::None), true, {groups}},
      {"back from the groups", {groups}, true, {bell}},
      {"back from the bell", {bell}, true, {top[4]->hwnd()}},
  };
  for (const Case& c : cases) {
    window.Rows().FocusPart(c.from.row >= 0 ? c.from.row : 2, c.from.part);
    SetFocus(c.from.control);
    EXPECT_TRUE(PressTab(window, c.backwards)) << c.what;
    EXPECT_TRUE(FocusOf(window) == c.to) << c.what;
  }
  // Without updates the bell is no stop.
  window.ShowBell(false);
  SetFocus(top[4]->hwnd());
  PressTab(window, false);
  EXPECT_EQ(GetFocus(), groups);
}

// The arrows keep the button on the next row and bring it into view; Space and Enter press the focused
// button.
TEST(MainWindowKeys, ArrowsKeepTheRowsButtonAndItsKeysActOnIt) {
  CoInitialize(nullptr);
  FillCatalogue(40);
  {
    std::vector<std::string> installed;
    AppPtr informed;
    MainWindowHooks hooks;
    hooks.installApp = [&](const std::string& id) { installed.push_back(id); };
    hooks.showAppInfo = [&](const AppPtr& app, POINT) { informed = app; };
    TfLarkspurMain window;
    ASSERT_TRUE(window.Create(hooks));
    window.LoadGroupsAndApps();
    window.ShowMain();
    TAppRowList& rows = window.Rows();
    SetFocus(window.GroupsList().hwnd());
    PressTab(window, false);
    ASSERT_EQ(GetFocus(), rows.hwnd());
    EXPECT_EQ(rows.Model().Focus(), 0);  // no row had the focus: the first
    PressTab(window, false);
    EXPECT_EQ(rows.FocusedRowPart(), RowPart::Ignore);  // "Browser 2" has an update
    SendMessageA(rows.hwnd(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(rows.Model().Focus(), 1);
    EXPECT_EQ(rows.FocusedRowPart(), RowPart::None);  // "Archiver" shows no ignore picture
    PressTab(window, false);
    ASSERT_EQ(rows.FocusedRowPart(), RowPart::Info);
    SendMessageA(rows.hwnd(), WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_NE(informed, nullptr);
    EXPECT_EQ(informed->id, "12");
    EXPECT_FALSE(Catalogue().apps[1]->selected);  // Space pressed Info, it did not tick the row
    // Far down the list the Info button still has the focus, and the row is scrolled into view.
    SendMessageA(rows.hwnd(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(rows.Model().Focus(), 42);
    EXPECT_EQ(rows.FocusedRowPart(), RowPart::Info);
    const RECT last = rows.RowRect(42);
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, rows.ClientHeight());
    PressTab(window, false);
    SendMessageA(rows.hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(installed, std::vector<std::string>{Catalogue().apps[42]->id});
  }
  Catalogue().apps.clear();
  Catalogue().groups.clear();
  CoUninitialize();
}

// What a screen reader reads on the stops: the top strip's pictures and the bell by name, and each
// button of a row with its application's name, as the focus reaches it.
TEST_F(MainWindowTest, ScreenReaderNamesTheTopButtonsTheBellAndTheRowsButtons) {
  const auto nameOf = [this](HWND control) {
    IAccessible* object = Accessible(control);
    BSTR text = nullptr;
    const std::string name =
        object && object->get_accName(Child(CHILDID_SELF), &text) == S_OK ? FromBstr(text) : "";
    if (object) object->Release();
    return name;
  };
  std::vector<std::string> top;
  for (TImageButton* button : window.TopButtons()) top.push_back(nameOf(button->hwnd()));
  EXPECT_EQ(top, (std::vector<std::string>{"Facebook", "Google+", "Settings", "Help", "Close"}));
  EXPECT_EQ(nameOf(window.SearchHandle()), "Type an application name");
  window.SetUpdatesLabel("1 new update(s)");
  window.ShowBell(true);
  EXPECT_EQ(nameOf(window.Bell().hwnd()), "1 new update(s)");
  IAccessible* bell = Accessible(window.Bell().hwnd());
  ASSERT_NE(bell, nullptr);
  VARIANT role;
  ASSERT_EQ(bell->get_accRole(Child(CHILDID_SELF), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
  bell->Release();

  IAccessible* rows = Accessible(window.Rows().hwnd());
  ASSERT_NE(rows, nullptr);
  SetFocus(window.GroupsList().hwnd());
  // The name of the element that has the focus, as a reader asks for it after a focus event.
  const auto focused = [rows] {
    VARIANT focus;
    if (rows->get_accFocus(&focus) != S_OK || focus.vt != VT_I4) return std::string("?");
    BSTR text = nullptr;
    return rows->get_accName(focus, &text) == S_OK ? FromBstr(text) : std::string("?");
  };
  std::vector<std::string> heard;
  for (int i = 0; i < 4; ++i) {
    PressTab(window, false);
    heard.push_back(focused());
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"Browser 2", "Ignore updates for Browser 2",
                                             "Info about Browser 2", "Update Browser 2"}));
  VARIANT focus;
  ASSERT_EQ(rows->get_accFocus(&focus), S_OK);
  ASSERT_EQ(rows->get_accRole(focus, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
  // A part is an element of its own: "Editor"'s action by its id, pressed as a reader does.
  const long editorAction = PartChildId(window.Rows(), 2, 2);
  BSTR text = nullptr;
  ASSERT_EQ(rows->get_accName(Child(editorAction), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "Install Editor");
  ASSERT_EQ(rows->accDoDefaultAction(Child(editorAction)), S_OK);
  EXPECT_EQ(installed, std::vector<std::string>{"13"});
  // "Archiver" shows no ignore picture: that element is not there.
  EXPECT_EQ(rows->get_accName(Child(PartChildId(window.Rows(), 1, 0)), &text), E_INVALIDARG);
  rows->Release();
}

// A check pressed from the keyboard: the window is disabled, a splash of the program takes the
// foreground and hides before the window is enabled again. The window then takes the foreground back,
// so that the keys reach it.
TEST_F(MainWindowTest, EnabledAgainItTakesBackTheForegroundASplashLeft) {
  if (GetForegroundWindow() != window.hwnd()) GTEST_SKIP() << "the window could not take the foreground";
  class Splash : public Window {
   public:
    bool Make() {
      WindowSpec shape;
      shape.className = "ForegroundTestSplash";
      shape.style = WS_POPUP;
      shape.width = shape.height = 60;
      return CreateWindowFor(shape);
    }
  } splash;
  ASSERT_TRUE(splash.Make());
  window.EnableMain(false);
  ShowWindow(splash.hwnd(), SW_SHOW);
  SetForegroundWindow(splash.hwnd());
  ProcessMessages();
  ASSERT_EQ(GetForegroundWindow(), splash.hwnd());
  ShowWindow(splash.hwnd(), SW_HIDE);
  ProcessMessages();
  ASSERT_NE(GetForegroundWindow(), window.hwnd());  // disabled, it could not take it
  window.EnableMain(true);
  ProcessMessages();
  EXPECT_EQ(GetForegroundWindow(), window.hwnd());
}

// Answers the modal windows that open meanwhile: the ignore dialog with "Yes", a message with its close.
class DialogAnswerer {
 public:
  DialogAnswerer() {
    timer_.SetInterval(50);
    timer_.SetOnTimer([this] {
      if (auto* ignore = dynamic_cast<TfIgnore*>(Window::FromHandle(FindWindowA("TfIgnore", nullptr)))) {
        ++ignoreDialogs;
        ignore->bIgnoreClick();
      }
      if (const HWND message = FindWindowA("TFDialog", nullptr); message && IsWindowVisible(message)) {
        ++messages;
        PostMessageA(message, WM_CLOSE, 0, 0);
      }
    });
  }
  int ignoreDialogs = 0;
  int messages = 0;

 private:
  TTimerEx timer_;
};

TEST_F(MainWindowTest, IgnoringTheLastUpdateMovesTheRowAndHidesTheBell) {
  RemoveIgnore(Registry(), "11", "");
  window.ShowBell(true);
  const AppPtr browser = Catalogue().apps[0];
  DialogAnswerer answerer;
  window.Rows().FocusPart(0, RowPart::Ignore);  // as the keyboard reaches its ignore picture
  window.ToggleIgnore(browser);
  EXPECT_EQ(answerer.ignoreDialogs, 1);
  EXPECT_FALSE(browser->updateAvailable);
  EXPECT_TRUE(IsIgnored(Registry(), "11", "4.2.1"));
  EXPECT_EQ(Catalogue().updateCount, 0);
  // Now an installed application like Archiver, after it by name.
  ASSERT_EQ(window.Rows().Apps().size(), 3u);
  EXPECT_EQ(window.Rows().Apps()[0]->name, "Archiver");
  EXPECT_EQ(window.Rows().Apps()[1]->name, "Browser 2");
  EXPECT_EQ(Catalogue().apps[1]->name, "Browser 2");
  // The keyboard went with the row, still on its ignore picture (which now offers the updates back).
  EXPECT_EQ(window.Rows().Model().Focus(), 1);
  EXPECT_EQ(window.Rows().FocusedRowPart(), RowPart::Ignore);
  // The ignore picture again: the entry goes and the user is told; the row stays where it is.
  window.ToggleIgnore(browser);
  EXPECT_EQ(answerer.messages, 1);
  EXPECT_FALSE(IsIgnored(Registry(), "11", "4.2.1"));
  EXPECT_EQ(window.Rows().Apps()[1]->name, "Browser 2");
}

TEST_F(MainWindowTest, ScreenReaderReadsTheRowsAndRunsTheirAction) {
  IAccessible* rows = Accessible(window.Rows().hwnd());
  ASSERT_NE(rows, nullptr);
  long count = 0;
  ASSERT_EQ(rows->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  BSTR text = nullptr;
  ASSERT_EQ(rows->get_accName(Child(1), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "Browser 2");
  ASSERT_EQ(rows->get_accValue(Child(1), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "3.0");
  ASSERT_EQ(rows->get_accDescription(Child(1), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "Update to 4.2.1");
  ASSERT_EQ(rows->get_accDescription(Child(2), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "Reinstall");
  ASSERT_EQ(rows->get_accDefaultAction(Child(3), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "Install");
  VARIANT role;
  ASSERT_EQ(rows->get_accRole(Child(1), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_LISTITEM);
  VARIANT state;
  ASSERT_EQ(rows->get_accState(Child(3), &state), S_OK);
  EXPECT_FALSE(state.lVal & STATE_SYSTEM_CHECKED);
  Catalogue().apps[2]->selected = true;
  ASSERT_EQ(rows->get_accState(Child(3), &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_CHECKED);
  ASSERT_EQ(rows->accSelect(SELFLAG_TAKEFOCUS, Child(2)), S_OK);
  ASSERT_EQ(rows->get_accState(Child(2), &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSED);
  ASSERT_EQ(rows->accDoDefaultAction(Child(3)), S_OK);
  EXPECT_EQ(installed, std::vector<std::string>{"13"});
  // Past the rows and the buttons of the rows (three each).
  EXPECT_EQ(rows->get_accName(Child(3 + 3 * 3 + 1), &text), E_INVALIDARG);
  rows->Release();

  IAccessible* groups = Accessible(window.GroupsList().hwnd());
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 5);
  ASSERT_EQ(groups->get_accName(Child(4), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "Browsers");
  ASSERT_EQ(groups->get_accState(Child(1), &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_SELECTED);
  ASSERT_EQ(groups->accDoDefaultAction(Child(4)), S_OK);  // selects the group
  EXPECT_EQ(Catalogue().currentGroupId, "5");
  groups->Release();
}

NewsPtr Item(int64_t id, const std::string& appId, int32_t tip) {
  auto item = std::make_shared<TOneNews>();
  item->id = id;
  item->appId = appId;
  item->tip = tip;
  item->idReview = tip & (kNewsReview | kNewsReviewPage) ? id + 70 : 0;
  item->isNew = true;
  return item;
}

TEST_F(MainWindowTest, NewsGroupShowsOneRowPerLinkedEntryAndItsCounterGoesWhenSeen) {
  // A review and a video of Browser 2 (merged), a new application Editor, news of an unknown application.
  NewsState& news = News();
  news.items = {Item(1, "11", kNewsReview), Item(2, "11", kNewsVideo), Item(3, "13", kNewsNewApp),
                Item(4, "99", kNewsReviewPage)};
  news.entries = BuildNewsEntries(news.items, Catalogue().apps, false);
  std::vector<NewsPtr> opened;
  MainWindowHooks& hooks = window.Hooks();
  hooks.unseenNewsCount = [] { return UnseenNewsCount(News().entries); };
  hooks.showNewsRows = [this] {
    const int count = window.ShowNewsRows(News().entries);
    NewsViewShown();
    return count;
  };
  hooks.leaveNews = [] { NewsViewLeft(); };
  hooks.openNewsReview = [&opened](const NewsPtr& entry) { opened.push_back(entry); };
  EXPECT_EQ(UnseenNewsCount(news.entries), "2");

  window.SelectGroup(Catalogue().groups[2]);  // Latest news
  const std::vector<NewsRow>& rows = window.Rows().NewsRowsShown();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(window.Rows().Apps().empty());
  EXPECT_EQ(rows[0].entry->app->name, "Editor");
  EXPECT_TRUE(rows[0].newAppPicture);
  EXPECT_FALSE(rows[0].reviewButton || rows[0].videoButton);
  EXPECT_EQ(rows[1].entry->app->name, "Browser 2");
  EXPECT_TRUE(rows[1].reviewButton && rows[1].videoButton);
  EXPECT_FALSE(rows[1].newAppPicture);
  EXPECT_TRUE(rows[0].newBadge && rows[1].newBadge);
  EXPECT_FALSE(window.InstallButton().Visible());
  // Seen: the counter is gone while the "New" badges stay until the view is left.
  EXPECT_EQ(UnseenNewsCount(news.entries), "");
  EXPECT_TRUE(news.entries[0]->isNew);

  IAccessible* list = Accessible(window.Rows().hwnd());
  ASSERT_NE(list, nullptr);
  BSTR text = nullptr;
  ASSERT_EQ(list->get_accName(Child(2), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "Browser 2");
  ASSERT_EQ(list->get_accDescription(Child(2), &text), S_OK);
  EXPECT_EQ(FromBstr(text), "New, review, video");
  list->Release();

  // A click anywhere on a row, the video button too, opens the entry's review.
  const HWND rowsWindow = window.Rows().hwnd();
  const PartRect video = NewsPartPlace(NewsPart::Video, window.Rows().ClientWidth(), window.Rows().Dpi());
  SendMessageA(rowsWindow, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(video.left + 5, window.Rows().Model().RowHeight() + video.top + 5));
  SendMessageA(rowsWindow, WM_LBUTTONUP, 0,
               MAKELPARAM(video.left + 5, window.Rows().Model().RowHeight() + video.top + 5));
  SendMessageA(rowsWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  SendMessageA(rowsWindow, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0]->app->name, "Browser 2");
  EXPECT_EQ(opened[1]->app->name, "Editor");

  // Leaving the view drops the "New" marks of what was seen and lets go of the rows.
  window.SelectGroup(Catalogue().groups[0]);
  EXPECT_TRUE(window.Rows().NewsRowsShown().empty());
  EXPECT_EQ(window.Rows().Apps().size(), 3u);
  for (const NewsPtr& item : news.items) EXPECT_FALSE(item->isNew) << item->id;
  for (const NewsPtr& entry : news.entries) EXPECT_EQ(entry->row, nullptr);
  news.items.clear();
  news.entries.clear();
}

TEST_F(MainWindowTest, ASearchInTheNewsFiltersByApplicationNameAndLeavingItRunsTheLeaveStep) {
  NewsState& news = News();
  news.items = {Item(1, "11", kNewsReview), Item(3, "13", kNewsNewApp)};
  news.entries = BuildNewsEntries(news.items, Catalogue().apps, false);
  int leaves = 0;
  MainWindowHooks& hooks = window.Hooks();
  hooks.showNewsRows = [this] {
    const int count = window.ShowNewsRows(News().entries);
    NewsViewShown();
    return count;
  };
  hooks.leaveNews = [&leaves] {
    ++leaves;
    NewsViewLeft();
  };
  const auto shown = [this] {
    std::vector<std::string> names;
    for (const NewsRow& row : window.Rows().NewsRowsShown()) names.push_back(row.entry->app->name);
    return names;
  };
  window.SelectGroup(Catalogue().groups[2]);  // Latest news
  ASSERT_EQ(shown(), (std::vector<std::string>{"Editor", "Browser 2"}));
  TypeSearch(window, "BROW");
  EXPECT_EQ(shown(), std::vector<std::string>{"Browser 2"});
  EXPECT_FALSE(window.InstallButton().Visible());
  TypeSearch(window, "zqxj");
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(window.Rows().Message().rfind("Didn", 0), 0u);
  TypeSearch(window, "edit");
  EXPECT_EQ(shown(), std::vector<std::string>{"Editor"});
  EXPECT_EQ(leaves, 0);
  for (const NewsPtr& item : news.items) EXPECT_TRUE(item->isNew) << item->id;
  // Out to the groups: the view is left (the seen news lose their "New") and shown again whole.
  SetFocus(window.GroupsList().hwnd());
  ProcessMessages();
  EXPECT_EQ(leaves, 1);
  for (const NewsPtr& item : news.items) EXPECT_FALSE(item->isNew) << item->id;
  EXPECT_EQ(Catalogue().currentGroupId, kGroupLatestNews);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Editor", "Browser 2"}));
  window.SelectGroup(Catalogue().groups[0]);
  news.items.clear();
  news.entries.clear();
}

TEST(MainWindowLists, ScrolledAwayRowsAreReadAndOnlyVisibleRowsArePainted) {
  CoInitialize(nullptr);
  FillCatalogue(10'000);
  {
    auto window = std::make_unique<TfLarkspurMain>();
    ASSERT_TRUE(window->Create({}));
    window->LoadGroupsAndApps();
    window->ShowMain();
    UpdateWindow(window->hwnd());
    ProcessMessages();
    EXPECT_GT(window->Rows().PaintedRows(), 0);
    EXPECT_LE(window->Rows().PaintedRows(), 14);  // 403 pixels of 31-pixel rows
    IAccessible* rows = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window->Rows().hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                         IID_IAccessible, reinterpret_cast<void**>(&rows)),
              S_OK);
    long count = 0;
    ASSERT_EQ(rows->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 10'003);
    BSTR text = nullptr;
    ASSERT_EQ(rows->get_accName(Child(10'003), &text), S_OK);
    EXPECT_EQ(FromBstr(text), "Tool 9999");
    VARIANT state;
    ASSERT_EQ(rows->get_accState(Child(10'003), &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_OFFSCREEN);
    ASSERT_EQ(rows->get_accState(Child(1), &state), S_OK);
    EXPECT_FALSE(state.lVal & STATE_SYSTEM_OFFSCREEN);
    // The window is gone: the object a client still holds answers an error.
    window.reset();
    EXPECT_EQ(rows->get_accChildCount(&count), RPC_E_DISCONNECTED);
    rows->Release();
  }
  Catalogue().apps.clear();
  Catalogue().groups.clear();
  CoUninitialize();
}

}  // namespace
}  // namespace kestrova

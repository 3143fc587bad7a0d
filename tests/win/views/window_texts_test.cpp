// Every window of the program laid out in English, German and Romanian, under Wine: a translated text
// wider than its control, or wrapped into a neighbour, is cut off on screen, and fails here.
// With KESTROVA_SCREENSHOT_DIR set, the main window and the Settings window are also captured there in
// each shipped language (main_window_<code>.bmp, settings_window_<code>.bmp).

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/ignore_list.h"
#include "catalogue/news_flows_win.h"
#include "catalogue/update_reply.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "install/install_flows_win.h"
#include "install/install_request.h"
#include "localisation/localisation_win.h"
#include "selfupdate/autorun_task.h"
#include "ui/dialog_layout.h"
#include "ui/image_button_win.h"
#include "ui/language_form_win.h"
#include "ui/message_dialog_win.h"
#include "ui/splash_win.h"
#include "ui/text_fit_win.h"
#include "ui/wizard_win.h"
#include "views/hint_win.h"
#include "views/ignore_dialog_win.h"
#include "views/main_window_win.h"
#include "views/popup_win.h"
#include "views/row_model.h"
#include "views/settings_win.h"
#include "views/suggest_apps_win.h"
#include "win/active_language.h"
#include "win/views/screen_capture_win.h"
#include "win/views/view_fixtures.h"

namespace kestrova {
namespace {

AppPtr App(const std::string& id, const std::string& name, const std::string& group,
           const std::string& installed, const std::string& offered) {
  auto app = std::make_shared<TOneApp>();
  app->id = id;
  app->name = name;
  app->groupId = group;
  app->catalogueVersion = offered;
  app->installedVersion = installed;
  app->updateAvailable = !installed.empty() && installed != offered;
  if (app->updateAvailable) app->newVersion = offered;
  return app;
}

// Rows of every kind, as the demo catalogue shows them: updates, installed (reinstall) and new (install).
void FillCatalogue() {
  CatalogueState& state = Catalogue();
  state.groups = {
      test::Group(kGroupShowAll, "Show all"), test::Group(kGroupSelectedOnly, "Show selected only"),
      test::Group(kGroupLatestNews, "Latest news"), test::Group("5", "Browsers"), test::Group("7", "Tools")};
  state.apps = {App("101", "Larchfield Browser", "5", "47.0", "48.0.2"),
                App("102", "Quillpad Editor", "7", "12.1", "12.1"),
                App("103", "Tarn Archiver", "7", "", "7.4.1"), App("104", "Harbour Mail", "5", "3.2", "3.4"),
                App("105", "Pixel Loom", "7", "", "2.0")};
  state.apps[0]->selected = state.apps[2]->selected = true;
  state.updateCount = 2;
  state.currentGroupId.clear();
}

void ExpectFits(HWND form, const std::string& what) {
  for (const ClippedText& c : ClippedTexts(form))
    ADD_FAILURE() << what << ": \"" << c.text << "\" needs " << c.needed.cx << " x " << c.needed.cy
                  << ", has " << c.box.right << " x " << c.box.bottom;
}

// The window drawn at once, then its place on the screen captured.
void Capture(HWND window, const std::string& name) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ProcessMessages();
  GdiFlush();
  RECT r{};
  GetWindowRect(window, &r);
  SaveScreen(r, name.c_str());
}

class WindowTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareLocalisation();
    FillCatalogue();
  }
  void TearDown() override {
    SwitchLanguage(BuiltInEnglish());
    if (auto key = Registry().Open(RegHive::CurrentUser, kLanguagesKey, RegAccess::ReadWrite, false))
      key->DeleteValue("LocalizerExt");
    Catalogue().apps.clear();
    Catalogue().groups.clear();
    Catalogue().updateCount = 0;
  }
};

TEST_F(WindowTexts, EveryWindowShowsItsTextsWholeInEveryLanguage) {
  const std::vector<LanguageEntry> languages = TheLocalizer().Languages();
  ASSERT_EQ(languages.size(), 3u);  // English and the two shipped files beside this test

  // The main window and the Settings window live from the start: made in English, they follow each
  // switch.
  TfLarkspurMain main;
  ASSERT_TRUE(main.Create(MainWindowHooks{}));
  main.LoadGroupsAndApps();
  main.ShowMain();
  test::NoAutorun autorun;
  SettingsConnections connections;
  connections.ignoredUpdates = [] {
    return std::vector<IgnoredEntry>{
        {"larchfield-48.0.2", "Larchfield Browser (" + Tr(kIgnoringVersionText) + " 48.0.2)"}};
  };
  connections.languages = [&] {
    std::vector<SettingsConnections::Language> offered;
    for (const LanguageEntry& e : languages) offered.push_back({e.name, e.localeId});
    return offered;
  };
  connections.currentLocaleId = [] { return TheLocalizer().CurrentLocale(); };
  TfSettings settings(autorun, connections);
  ASSERT_TRUE(settings.Create());

  for (const LanguageEntry& language : languages) {
    SCOPED_TRACE(language.name);
    ASSERT_TRUE(SwitchLanguage(language));
    const std::string code = TheLocalizer().LanguageAbbreviation();

    // The program's own groups as the load names them, the catalogue's as its "groups_lng" does.
    const std::vector<std::vector<const char*>> catalogueNames = {
        {"Browsers", "Tools"}, {"Browser", "Werkzeuge"}, {"Browsere", "Instrumente"}};
    const size_t names = code == "DEU" ? 1 : code == "ROM" ? 2 : 0;
    GroupList& groups = Catalogue().groups;
    groups[0]->name = Tr("Show all");
    groups[1]->name = Tr("Show selected only");
    groups[2]->name = Tr("Latest news");
    groups[3]->name = Utf8ToProgramText(catalogueNames[names][0]);
    groups[4]->name = Utf8ToProgramText(catalogueNames[names][1]);
    main.GroupsList().Invalidate();

    // Main window: rows of every kind, two ticked, the bell with its count.
    main.SelectGroup(Catalogue().groups[0]);
    main.SetUpdatesLabel(UpdatesLabel(Catalogue().updateCount));
    main.ShowBell(true);
    EXPECT_EQ(main.InstallButton().Caption(), InstallCaption(Catalogue().apps));
    ExpectFits(main.hwnd(), "main window");
    if (code == "DEU") {  // what a screen reader says about the lists
      EXPECT_EQ(main.Rows().AccessibleListName(), "Anwendungen");
      EXPECT_EQ(main.Rows().RowDescription(0), "Aktualisieren auf 48.0.2");
      EXPECT_EQ(main.Rows().RowDefaultAction(0), "Aktualisieren");
      EXPECT_EQ(main.GroupsList().RowDefaultAction(0), "Ausw\xE4hlen");
    }
    if (!code.empty()) Capture(main.hwnd(), "main_window_" + code + ".bmp");
    Catalogue().apps[0]->selected = Catalogue().apps[2]->selected = false;
    main.SelectGroup(Catalogue().groups[1]);  // nothing ticked: the list's message
    EXPECT_EQ(main.Rows().Message(), Tr("You didn't select any application"));
    ExpectFits(main.hwnd(), "main window, nothing selected");
    main.FilterApps("no such application");  // the search's message and its "Suggest an app" button
    EXPECT_TRUE(
        IsWindowVisible(FindWindowExA(main.Rows().hwnd(), nullptr, nullptr, Tr("Suggest an app").c_str())));
    ExpectFits(main.hwnd(), "main window, search finds nothing");
    Catalogue().apps[0]->selected = Catalogue().apps[2]->selected = true;
    auto entry = std::make_shared<TOneNews>();
    entry->app = Catalogue().apps[0];
    main.Rows().SetNews({NewsRow{entry, true, true, true, true}}, "");
    ExpectFits(main.hwnd(), "main window, news");
    const GroupList catalogueGroups = groups;
    groups = {test::Group(kGroupNoApps, Tr("Unable to load apps."))};
    main.GroupsList().SetGroups(groups);
    ExpectFits(main.hwnd(), "main window, catalogue not loaded");
    groups = catalogueGroups;
    main.GroupsList().SetGroups(groups);

    // Settings.
    EXPECT_EQ(settings.AutoUpdateLabel().Text(), Tr("Automatically run at Windows startup"));
    EXPECT_EQ(settings.CloseSettingsButton().Caption(), Tr("Close"));
    char shown[64] = {};  // the list follows the language chosen elsewhere, so closing keeps it
    SendMessageA(settings.LanguageList(), CB_GETLBTEXT,
                 SendMessageA(settings.LanguageList(), CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, language.name.c_str());
    settings.Show();
    ExpectFits(settings.hwnd(), "settings");
    if (!code.empty()) Capture(settings.hwnd(), "settings_window_" + code + ".bmp");
    settings.Hide();

    // The popup in both modes, and the information hint with its "Read more".
    for (const bool counting : {true, false}) {
      TFBabula popup([] {});
      ASSERT_TRUE(popup.Create());
      popup.SetMessage(counting ? Tr(kPopupText) : Tr(kUpdateFinishedText));
      popup.SetPopupMode(counting);
      ExpectFits(popup.hwnd(), counting ? "popup, updates found" : "popup, run finished");
    }
    TfHint hint([](const TOneNews&) {});
    ASSERT_TRUE(hint.Create(main.hwnd()));
    hint.SetTexts("Larchfield Browser", "A quick browser with tabs, private windows and a built-in reader.");
    hint.SetReviewEntry(entry);
    ExpectFits(hint.hwnd(), "hint");

    // The suggestion dialog: a suggested row, one still to suggest, and the search that finds nothing.
    InstalledAppList records;
    for (const char* name : {"Archive Manager", "Disk Cleaner"}) {
      auto record = std::make_unique<TOneInstalledApp>();
      record->displayName = name;
      record->listed = 1;
      records.push_back(std::move(record));
    }
    {
      TfSuggestApps suggest;
      ASSERT_TRUE(suggest.Create());
      suggest.FillSuggestList(&records);
      ASSERT_EQ(suggest.RowCount(), 2);
      suggest.ToggleSuggestion(*suggest.ShownRows().front());
      EXPECT_EQ(suggest.ShownRows().front()->suggestButton().Caption(), Tr("Undo"));
      ExpectFits(suggest.hwnd(), "suggestion dialog");
      suggest.ToggleSuggestion(*suggest.ShownRows().front());
      suggest.FilterSuggestList("no such application");
      ASSERT_TRUE(suggest.NotInstalledHintShown());
      ExpectFits(suggest.hwnd(), "suggestion dialog, nothing found");
    }

    TfIgnore ignore;
    ASSERT_TRUE(ignore.Create());
    ExpectFits(ignore.hwnd(), "ignore dialog");

    for (const int buttons : {kButtonYes | kButtonNo, kButtonOk}) {
      TFDialog message;
      ASSERT_TRUE(
          message.Create(Tr("Do you want to install all available updates?"), kDialogConfirmation, buttons));
      ExpectFits(message.hwnd(), "message dialog");
    }

    TfLanguage languageDialog;
    ASSERT_TRUE(languageDialog.Create());
    ExpectFits(languageDialog.hwnd(), "language dialog");

    TfSplash splash;
    ASSERT_TRUE(splash.Create());
    for (const std::string& text : {Tr("Please wait..."), Tr("Please wait, switching language..."),
                                    Tr("Please wait, retrieving the applications list..."), Tr(kCheckingText),
                                    Tr(kLoadingNewsText), Tr(kRetrievingInstallerText)}) {
      splash.Start(text);
      ExpectFits(splash.hwnd(), "splash");
      splash.Finish();
    }

    TfWizard wizard;
    ASSERT_TRUE(wizard.Create());
    ExpectFits(wizard.hwnd(), "wizard");
    wizard.NextButton().SetCaption(Tr("Close"));  // as on the last page
    wizard.PreviousButton().SetVisible(true);
    ExpectFits(wizard.hwnd(), "wizard, last page");
  }
}

// The check itself: the drawn texts of the rows and of a form count, and a caption too wide is found.
TEST_F(WindowTexts, ADrawnTextTooWideForItsPlaceIsFound) {
  TfLarkspurMain main;
  ASSERT_TRUE(main.Create(MainWindowHooks{}));
  main.LoadGroupsAndApps();
  ExpectFits(main.hwnd(), "main window");
  // The action button of a row is 88 pixels wide; a long caption is drawn cut.
  const test::ActiveLanguage longer(LanguageEntry{1031, "German", "win_views_texts.XX.lng"},
                                    "@locale = 1031\n@name = Test\nInstall = Installieren und starten\n");
  std::vector<std::string> clipped;
  for (const ClippedText& c : ClippedTexts(main.hwnd())) clipped.push_back(c.text);
  EXPECT_EQ(clipped, (std::vector<std::string>{"Installieren und starten", "Installieren und starten"}));

  // An image button draws a caption a little too wide one or two sizes smaller; a far wider one is cut.
  TImageButton button;
  const std::string caption = "Nach Updates suchen";
  ASSERT_TRUE(button.Create(main.hwnd(), 0, 0, 200, 34, caption));
  const int width = MeasureText(button.Font(), caption, DT_SINGLELINE, 0).cx;
  button.SetBounds(0, 0, width - 4, 34);
  EXPECT_NE(button.CaptionFont(), button.Font());
  clipped.clear();
  for (const ClippedText& c : ClippedTexts(main.hwnd())) clipped.push_back(c.text);
  EXPECT_EQ(std::count(clipped.begin(), clipped.end(), caption), 0);
  button.SetBounds(0, 0, width / 2, 34);
  clipped.clear();
  for (const ClippedText& c : ClippedTexts(main.hwnd())) clipped.push_back(c.text);
  EXPECT_EQ(std::count(clipped.begin(), clipped.end(), caption), 1);

  TfSplash splash;
  ASSERT_TRUE(splash.Create());
  splash.Start(std::string(200, 'W'));
  EXPECT_EQ(ClippedTexts(splash.hwnd()).size(), 1u);
  splash.Finish();
}

}  // namespace
}  // namespace kestrova

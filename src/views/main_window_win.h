#pragma once
// The main window "TfLarkspurMain": its layout, the groups panel, the rows of the current group, the
// bell, the search field and the buttons. Its life (start sequence, tray, timers, closing) is the
// program shell's (src/app), reached through MainWindowHooks; the work behind its buttons belongs to
// the areas that own it, also reached through the hooks.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/main_window_port.h"
#include "catalogue/news_flows_win.h"
#include "localisation/localizer.h"
#include "ui/adv_scroll_bar_win.h"
#include "ui/form_keys_win.h"
#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/label_win.h"
#include "ui/text_fit_win.h"
#include "ui/transparent_image_win.h"
#include "ui/window_win.h"
#include "views/app_row_list_win.h"
#include "views/group_list_win.h"
#include "views/search_model.h"

namespace kestrova {

inline constexpr const char* kMainWindowClass = "TfLarkspurMain";
inline constexpr const char* kMainWindowCaption = "Kestrova Updater";
inline constexpr int kMainWidth = 820;
inline constexpr int kMainHeight = 600;
// The artwork strip above the lists that drags the window (the top of the bell).
inline constexpr int kDragStrip = 87;

// Where the window hands over what it does not do itself. Every hook may be empty: the window then
// does the least its control needs (nothing, or the message row of an empty list).
struct MainWindowHooks {
  // The program shell.
  std::function<void()> formClose;        // WM_CLOSE: hide to the tray or end
  std::function<void()> wakeUp;           // message 1280 from a second copy
  std::function<void()> queryEndSession;  // Windows ends the log-on
  std::function<void()> retryLoad;        // the "Unable to load apps." group
  std::function<void()> terminate;        // the program must end
  std::function<void()> showSettings;     // bSettings
  std::function<void()> startCheckDelayed;
  std::function<void()> showFromTray;  // as a double click on the tray icon
  std::function<bool()> exiting;       // "Exit" chosen or the log-on ending
  // Installation.
  std::function<void(const std::string& appId)> installApp;
  std::function<void()> installSelected;    // bInstall
  std::function<void()> installAllUpdates;  // the bell, when every application is shown
  std::function<bool()> installBusy;
  // The information hint of an application, with its top-left corner on the screen.
  std::function<void(const AppPtr&, POINT)> showAppInfo;
  std::function<void()> suggestApp;
  // News and popup.
  std::function<void()> refreshNews;
  std::function<std::string()> unseenNewsCount;
  std::function<int()> showNewsRows;                   // fills the rows list with news rows; answers how many
  std::function<void()> leaveNews;                     // the news group is left
  std::function<void(const NewsPtr&)> openNewsReview;  // a click on a news row
  std::function<bool()> popupOpen;
  std::function<void()> closePopups;
  std::function<void(const std::string&)> showUpdatesPopup;
  std::function<void(const std::string&)> showUpdateFinishedPopup;
  // Top strip.
  std::function<void(const char* which)> openPage;  // "facebook", "google", "help"
};

class TfLarkspurMain final : public Window, public MainWindowPort, public NewsWindowPort, public DrawsTexts {
 public:
  TfLarkspurMain();
  ~TfLarkspurMain() override;

  // Creates the hidden window and its controls (FormCreate's layout steps).
  bool Create(MainWindowHooks hooks);
  MainWindowHooks& Hooks() { return hooks_; }

  // Shows the window in front (the tray's "show the main window").
  void ShowMain();
  void HideMain();

  // The groups panel and rows.
  void LoadGroups();
  void LoadGroupApps(const GroupPtr& group);
  void SelectGroup(const GroupPtr& group);
  void UpdateInstallCaption() override;
  void ToggleAppSelection(const AppPtr& app);
  void RunAppAction(const AppPtr& app);
  // The ignore picture: un-ignores the application, or asks with the ignore dialog.
  void ToggleIgnore(const AppPtr& app);
  void IBellClick();
  // eSearch: the rows of the current group whose names contain the text (in the news view, the news
  // of the applications whose names contain it).
  void FilterApps(const std::string& text);
  // The search ends: the field is emptied and the current group built again.
  void ResetSearch();
  const RowSearch& Search() const { return search_; }
  // The news view: one row per linked entry of `entries` that the search lets through; answers how many.
  int ShowNewsRows(const NewsList& entries);
  // The dotted frame of the focused control shows (the keyboard is in use, or the user's setting).
  void ShowFocusCues(bool shown);
  bool FocusCuesShown() const { return focusCues_; }

  // Tab and Shift+Tab round every control, through the buttons of the focused row; Enter on the bell.
  // For the program's message filter: answers true when it handled the key.
  bool HandleDialogKey(const MSG& msg);

  TAppRowList& Rows() { return rows_; }
  TGroupList& GroupsList() { return groups_; }
  TImageButton& InstallButton() { return bInstall_; }
  HWND SearchHandle() const { return eSearch_; }
  TLabel& SearchHint() { return stHint_; }
  TImageButton& SuggestButton() { return bSuggest_; }
  // The top strip, left to right: Facebook, Google+, Settings, Help, Close.
  std::vector<TImageButton*> TopButtons() { return {&bFacebook_, &bGoogle_, &bSettings_, &bHelp_, &bClose_}; }
  TImageButton& CheckUpdatesButton() { return bCheckUpdates_; }
  TTransparentImage& Bell() { return iBell_; }

  // MainWindowPort
  void SetUpdatesLabel(const std::string& text) override;
  void ShowBell(bool show) override;
  void ClearSearchText() override;
  void ShowSplash(const std::string& text) override;
  void HideSplash() override;
  int Message(const std::string& text, int kind, int buttons) override;
  bool MainVisible() override;
  bool MainEnabled() override;
  bool MainIsForeground() override;
  void EnableMain(bool enable) override;
  bool PopupOpen() override;
  void ClosePopups() override;
  void ShowUpdatesPopupWindow(const std::string& text) override;
  void StartCheckDelayedTimer() override;
  bool InstallBusy() override;
  void ShowAppIcon(TOneApp& app) override;
  void DiscardGroupPanels() override;
  void DiscardAppRows() override;
  void RefreshNews() override;
  void LoadGroupsAndApps() override;
  void Terminate() override;
  void* MainHandle() override;
  void ShowFromTray() override;
  void CloseMain() override;
  bool Exiting() override;
  void ShowAppChecked(TOneApp& app) override;
  void BellClick() override;
  void ShowUpdateFinishedPopup(const std::string& text) override;

  // NewsWindowPort
  void ReselectNewsGroup() override;
  void RebuildGroupsPanel() override;

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  // The header's tagline, drawn over the artwork in the interface language.
  std::vector<DrawnText> DrawnTexts() override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;
  SIZE DesignClientSize() const override { return SIZE{kMainWidth, kMainHeight}; }

 private:
  void CreateControls();
  // The fonts of the search field and the tagline, and the scroll step, for the window's DPI.
  void MakeFonts();
  // The artwork at the window's DPI.
  void MakeBackground();
  // The texts of the window in the active language; run again when the language changes.
  void ApplyTexts();
  // The screen-reader names of the picture buttons at the top.
  void NameTopButtons();
  // The controls Tab visits.
  void MakeFocusStops();
  void MoveFocus(HWND focus, bool backwards);
  void ShowBottomButtons(bool show);
  void OnRowCommand(const AppPtr& app, RowCommand command, POINT at);
  void SearchChanged();
  void EndSearchQuietly();
  FocusPlace PlaceOf(HWND focus) const;
  // The applications of the current group that the search lets through.
  void ShowApps();
  // The message row and the "Suggest an app" button of a search that found nothing.
  void OfferSuggestion(bool nothingShown);
  bool HoverAllowed() const;

  // Posted when the focus moved between the window's controls: the search ends once the focus has
  // settled on a control other than the field and its results. Posted, so that a click runs first.
  static constexpr UINT kSearchFocusMessage = WM_USER + 257;
  static constexpr COLORREF kSearchBackground = RGB(243, 243, 243);
  static constexpr COLORREF kSearchText = RGB(127, 127, 127);

  MainWindowHooks hooks_;
  UniqueBitmap background_;  // Image1, at the window's DPI
  ImageList ilStatus_{549, 31};
  ImageList ilInstallButtons_{88, 25};
  ImageList ilInfo_{54, 24};
  ImageList ilIcons_{20, 20};
  ImageList ilChenare_{177, 31};
  ImageList ilNewsButtons_{90, 24};
  ScalablePicture newsBadge_;  // iNews
  ScalablePicture newApp_;     // iNewApp
  TImageButton bFacebook_, bGoogle_, bSettings_, bHelp_, bClose_;
  TTransparentImage iBell_;
  TLabel lUpdatesCount_;
  TGroupList groups_;
  TAdvScrollBar scGroups_;
  TAppRowList rows_;
  TImageButton bSuggest_;  // under the message of a search that matched nothing
  TAdvScrollBar scApps_;
  HWND eSearch_ = nullptr;
  TLabel stHint_;
  TImageButton bCheckUpdates_, bInstall_;
  TTransparentImage iAcoperis_;
  UniqueFont searchFont_;
  UniqueFont taglineFont_;
  UniqueBrush searchBrush_;
  bool searchChanging_ = false;
  RowSearch search_;
  HWND savedFocus_ = nullptr;         // the focused control when the window was left
  bool inFrontWhenDisabled_ = false;  // EnableMain(false) found the window in front
  bool focusCues_ = true;
  FormKeyboard keys_;  // names the search field for screen readers
  LanguageSubscription languageSubscription_{[this] { ApplyTexts(); }};
};

// The one main window; null before it is created.
TfLarkspurMain* MainForm();

}  // namespace kestrova

#include "views/main_window_win.h"

#include <windowsx.h>

#include <algorithm>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/ignore_list.h"
#include "catalogue/update_reply.h"
#include "foundation/debug_log.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/text.h"
#include "localisation/localizer.h"
#include "ui/message_dialog_win.h"
#include "ui/picture_win.h"
#include "ui/sform_win.h"
#include "ui/splash_win.h"
#include "views/ignore_dialog_win.h"

namespace kestrova {

namespace {

constexpr UINT kWakeUpMessage = WM_USER + 256;
constexpr COLORREF kSearchBackground = RGB(243, 243, 243);
constexpr COLORREF kSearchText = RGB(127, 127, 127);

TfLarkspurMain* g_mainForm = nullptr;

GroupPtr FindGroup(const std::string& id) {
  for (const GroupPtr& group : Catalogue().groups) {
    if (group->id == id) return group;
  }
  return nullptr;
}

void SetFacesFrom(TImageButton& button, const char* resource, int width, int height) {
  const ImageList faces = LoadImageList(resource, width, height);
  if (faces.Count() >= 2) button.SetFaces(faces.Picture(0), faces.Picture(1));
}

}  // namespace

TfLarkspurMain* MainForm() { return g_mainForm; }

TfLarkspurMain::TfLarkspurMain() { g_mainForm = this; }

TfLarkspurMain::~TfLarkspurMain() {
  SetMainWindowPort(nullptr);
  SetNewsWindowPort(nullptr);
  rows_.ClearApps();
  if (g_mainForm == this) g_mainForm = nullptr;
}

bool TfLarkspurMain::Create(MainWindowHooks hooks) {
  hooks_ = std::move(hooks);
  if (auto picture = LoadPicture("MAIN_BACKGROUND")) background_ = CreateDib(*picture, false);
  // The row backgrounds come from bitmap resources, in this order.
  for (const char* name : {"BMP_INSTALL", "BMP_INSTALLHOVER", "BMP_REINSTALL", "BMP_REINSTALLHOVER",
                           "BMP_UPDATE", "BMP_UPDATEHOVER"}) {
    UniqueBitmap bitmap = LoadRawBitmap(name);
    if (auto pixels = bitmap ? ReadBitmapPixels(bitmap.get(), true) : std::nullopt) ilStatus_.Add(*pixels);
  }
  ilInstallButtons_ = LoadImageList("IL_INSTALL_BUTTONS", 88, 25);
  ilInfo_ = LoadImageList("IL_INFO", 54, 24);
  ilIcons_ = LoadImageList("IL_ICONS", 20, 20);
  ilChenare_ = LoadImageList("IL_CHENARE", 177, 31);
  ilNewsButtons_ = LoadImageList("IL_NEWS_BUTTONS", 90, 24);
  if (auto badge = LoadPicture("NEWS_BADGE")) newsBadge_ = *badge;
  if (auto picture = LoadPicture("NEW_APP")) newApp_ = *picture;

  WindowSpec desc;
  desc.className = kMainWindowClass;
  desc.caption = kMainWindowCaption;
  desc.style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
  desc.exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
  desc.width = kMainWidth;
  desc.height = kMainHeight;
  desc.left = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
  desc.top = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
  if (!CreateWindowFor(desc)) return false;
  CreateControls();
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  UpdateInstallCaption();
  SetMainWindowPort(this);
  SetNewsWindowPort(this);
  return true;
}

void TfLarkspurMain::CreateControls() {
  HWND self = hwnd();
  struct Top {
    TImageButton* button;
    const char* faces;
    int left, top, height;
  };
  for (const Top& top :
       {Top{&bFacebook_, "TOP_FACEBOOK", 679, 7, 16}, Top{&bGoogle_, "TOP_GOOGLE", 702, 7, 16},
        Top{&bSettings_, "TOP_SETTINGS", 747, 8, 15}, Top{&bHelp_, "TOP_HELP", 770, 6, 16},
        Top{&bClose_, "TOP_CLOSE", 795, 6, 16}}) {
    top.button->Create(self, top.left, top.top, 16, top.height);
    top.button->anchorRight = true;
    top.button->SetHandCursor(true);
    SetFacesFrom(*top.button, top.faces, 16, top.height);
  }
  bFacebook_.OnClick = [this] {
    if (hooks_.openPage) hooks_.openPage("facebook");
  };
  bGoogle_.OnClick = [this] {
    if (hooks_.openPage) hooks_.openPage("google");
  };
  bHelp_.OnClick = [this] {
    if (hooks_.openPage) hooks_.openPage("help");
  };
  bSettings_.OnClick = [this] {
    if (hooks_.showSettings) hooks_.showSettings();
  };
  bClose_.OnClick = [this] { PostMessageA(hwnd(), WM_CLOSE, 0, 0); };
  NameTopButtons();

  iBell_.Create(self, 654, 87, 138, 37);
  iBell_.SetBackdrop(self);
  if (auto bell = LoadPicture("BELL")) iBell_.SetPicture(*bell);
  iBell_.SetHandCursor(true);
  iBell_.OnClick = [this] { IBellClick(); };
  iBell_.SetVisible(false);
  lUpdatesCount_.Create(self, 670, 103, 106, 16);
  lUpdatesCount_.SetFont("Tahoma", 11, true);
  lUpdatesCount_.SetFormat(DT_CENTER);
  lUpdatesCount_.SetBackdrop(iBell_.hwnd());
  lUpdatesCount_.SetHandCursor(true);
  lUpdatesCount_.OnClick = [this] { IBellClick(); };
  lUpdatesCount_.SetVisible(false);

  groups_.Create(self, 10, 126, 146, 462);
  scGroups_.Create(self, 166, 126, 21, 463);
  rows_.Create(self, 197, 126, 588, 403);
  scApps_.Create(self, 792, 126, 20, 403);
  for (TAdvScrollBar* bar : {&scGroups_, &scApps_}) {
    if (auto track = LoadPicture("SCROLL_TRACK")) bar->SetScrollBarBitmap(*track);
    if (auto tracker = LoadPicture("SCROLL_TRACKER")) bar->SetTrackerBitmap(*tracker);
    bar->SetScrollBarHead(8);
    bar->SetTrackerHead(8);
    bar->Model().SetSmallChange(kRowHeight);
    bar->SetBackdrop(self);
    bar->SetVisible(false);
  }
  scGroups_.SetScrollBox(&groups_);
  scApps_.SetScrollBox(&rows_);
  groups_.SetFrames(&ilChenare_);
  groups_.SetBadge(&newsBadge_);
  groups_.unseenNewsCount = [this] {
    return hooks_.unseenNewsCount ? hooks_.unseenNewsCount() : std::string();
  };
  groups_.onSelect = [this](const GroupPtr& group) { SelectGroup(group); };
  rows_.SetPictures(
      RowPictures{&ilStatus_, &ilInstallButtons_, &ilInfo_, &ilIcons_, &ilNewsButtons_, &newApp_});
  rows_.onNewsClick = [this](const NewsPtr& entry) {
    if (hooks_.openNewsReview) hooks_.openNewsReview(entry);
  };
  rows_.isIgnored = [](const TOneApp& app) { return IsIgnored(Registry(), app.id, app.catalogueVersion); };
  rows_.onCommand = [this](const AppPtr& app, RowCommand command, POINT at) {
    OnRowCommand(app, command, at);
  };
  rows_.hoverAllowed = [this] { return HoverAllowed(); };
  // Its faces come from the skinning of the window's buttons below.
  bSuggest_.Create(rows_.hwnd(), 93, 100, 116, 25, Tr("Suggest an app"));
  bSuggest_.SetFont("Tahoma", 13, true);
  bSuggest_.OnClick = [this] {
    if (hooks_.suggestApp) hooks_.suggestApp();
  };
  bSuggest_.SetVisible(false);

  eSearch_ =
      CreateWindowExA(0, "EDIT", "\\", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL,
                      236, 566, 245, 18, self, nullptr, GetModuleHandleA(nullptr), nullptr);
  searchFont_ = MakeFont("Tahoma", 13, true);
  taglineFont_ = MakeFont("Tahoma", 15);
  searchBrush_.reset(CreateSolidBrush(kSearchBackground));
  SendMessageA(eSearch_, WM_SETFONT, reinterpret_cast<WPARAM>(searchFont_.get()), TRUE);
  stHint_.Create(self, 237, 567, 241, 18, Tr("Type an application name"));
  stHint_.SetFont("Tahoma", 13, true);
  stHint_.SetTextColour(kSearchText);
  stHint_.SetFormat(DT_CENTER);
  stHint_.SetOpaque(kSearchBackground);
  stHint_.OnClick = [this] { SetFocus(eSearch_); };
  SetWindowPos(stHint_.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  bCheckUpdates_.Create(self, 515, 557, 123, 34, Tr("Check for updates"));
  bCheckUpdates_.SetTextColour(RGB(90, 90, 90));
  SetFacesFrom(bCheckUpdates_, "BTN_CHECK_UPDATES", 123, 34);
  bCheckUpdates_.OnClick = [] { BCheckUpdatesClick(); };
  bInstall_.Create(self, 667, 559, 120, 30, InstallCaption(Catalogue().apps));
  SetFacesFrom(bInstall_, "BTN_INSTALL", 120, 30);
  bInstall_.OnClick = [this] {
    if (hooks_.installSelected) hooks_.installSelected();
  };
  for (TImageButton* button : {&bCheckUpdates_, &bInstall_}) {
    button->anchorRight = true;
    button->anchorBottom = true;
  }
  iAcoperis_.Create(self, 496, 557, 290, 34);
  iAcoperis_.SetBackdrop(self);
  if (auto plate = LoadPicture("ACOPERIS")) iAcoperis_.SetPicture(*plate);
  iAcoperis_.SetVisible(false);
}

void TfLarkspurMain::ShowMain() {
  if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
}

void TfLarkspurMain::HideMain() { ShowWindow(hwnd(), SW_HIDE); }

void TfLarkspurMain::Paint(HDC dc) {
  if (background_) {
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), background_.get());
    BitBlt(dc, 0, 0, kMainWidth, kMainHeight, memory.get(), 0, 0, SRCCOPY);
  } else {
    FillSolid(dc, RECT{0, 0, kMainWidth, kMainHeight}, RGB(255, 255, 255));
  }
  for (const DrawnText& drawn : DrawnTexts()) {
    SelectScope select(dc, drawn.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT box = drawn.box;
    DrawTextA(dc, drawn.text.c_str(), -1, &box, drawn.format | DT_NOPREFIX);
  }
  FrameSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, RGB(0, 0, 0));
}

std::vector<DrawnText> TfLarkspurMain::DrawnTexts() {
  // Under the product name, left of the top strip's dark tab.
  constexpr RECT kTaglineBox{92, 65, 660, 85};
  return {DrawnText{Tr("Your applications, always up to date"), taglineFont_.get(), DT_SINGLELINE | DT_LEFT,
                    kTaglineBox}};
}

bool TfLarkspurMain::HoverAllowed() const {
  return IsWindowVisible(hwnd()) && IsWindowEnabled(hwnd()) && GetForegroundWindow() == hwnd() &&
         !Catalogue().currentGroupId.empty();
}

LRESULT TfLarkspurMain::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST: {
      const LRESULT hit = Default(msg, wParam, lParam);
      RECT r{};
      GetWindowRect(hwnd(), &r);
      return hit == HTCLIENT && GET_Y_LPARAM(lParam) - r.top < kDragStrip ? HTCAPTION : hit;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{kMainWidth, kMainHeight};
      return 0;
    }
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kSearchText);
      SetBkColor(dc, kSearchBackground);
      return reinterpret_cast<LRESULT>(searchBrush_.get());
    }
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == eSearch_ && eSearch_) {
        if (HIWORD(wParam) == EN_CHANGE && !searchChanging_) SearchChanged();
        if (HIWORD(wParam) == EN_KILLFOCUS) {
          stHint_.SetVisible(true);
          ResetSearch();
        }
        return 0;
      }
      break;
    case WM_CLOSE:
      if (hooks_.formClose) {
        hooks_.formClose();
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      if (hooks_.queryEndSession) hooks_.queryEndSession();
      return TRUE;
    case WM_ENDSESSION:
      // The log-on ends: the window closes now, with the exiting flag set by the question before.
      if (wParam && hooks_.formClose) hooks_.formClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      if (msg == kWakeUpMessage) {
        if (hooks_.wakeUp) hooks_.wakeUp();
        return 0;
      }
      break;
  }
  return Default(msg, wParam, lParam);
}

bool TfLarkspurMain::HandleDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !IsWindowVisible(hwnd())) return false;
  HWND focus = GetFocus();
  if (!focus || (focus != hwnd() && !IsChild(hwnd(), focus))) return false;
  HWND cycle[] = {groups_.hwnd(), rows_.hwnd(), eSearch_, bCheckUpdates_.hwnd(), bInstall_.hwnd()};
  constexpr int kCount = static_cast<int>(std::size(cycle));
  if (msg.wParam == VK_TAB) {
    int at = -1;
    for (int i = 0; i < kCount; ++i) {
      if (cycle[i] == focus) at = i;
    }
    const int step = GetKeyState(VK_SHIFT) < 0 ? kCount - 1 : 1;  // backwards is kCount - 1 forwards
    if (at < 0) at = step == 1 ? kCount - 1 : 0;
    for (int tries = 0; tries < kCount; ++tries) {
      at = (at + step) % kCount;
      if (IsWindowVisible(cycle[at]) && IsWindowEnabled(cycle[at])) break;
    }
    SetFocus(cycle[at]);
    return true;
  }
  return false;
}

void TfLarkspurMain::ShowBottomButtons(bool show) {
  bCheckUpdates_.SetVisible(show);
  bInstall_.SetVisible(show);
  iAcoperis_.SetVisible(!show);
  RECT covered{496, 557, 496 + 290, 557 + 34};
  InvalidateRect(hwnd(), &covered, TRUE);
}

void TfLarkspurMain::LoadGroupsAndApps() {
  DebugLog("Incarc in interfata vizibila");
  LoadGroups();
  DebugLog("LoadGroups executat");
  if (!Catalogue().groups.empty()) LoadGroupApps(Catalogue().groups.front());
  DebugLog("LoadGroupApps executat");
}

void TfLarkspurMain::LoadGroups() {
  BeginRowsUpdate(groups_);
  // The drawn list keeps no panels of the previous build: the trace keeps its steps.
  DebugLog("panelStergere");
  DebugLog("sbGroups.ControlCount");
  groups_.SetGroups(Catalogue().groups);
  for (const GroupPtr& group : Catalogue().groups) DebugLog("OneReplicatorFromOneGroup " + group->name);
  groups_.SetCurrent(Catalogue().currentGroupId);
  EndRowsUpdate(groups_);
  DebugLog("EndUpdateScrollBox");
  DebugLog("SetScrollBar");
}

void TfLarkspurMain::SelectGroup(const GroupPtr& group) {
  if (!group) return;
  if (group->id == kGroupNoApps) {
    if (hooks_.retryLoad) hooks_.retryLoad();
    return;
  }
  if (group->id == Catalogue().currentGroupId) return;
  SetFocus(groups_.hwnd());
  LoadGroupApps(group);
}

void TfLarkspurMain::LoadGroupApps(const GroupPtr& requested) {
  CatalogueState& state = Catalogue();
  GroupPtr group = requested;
  if (state.currentGroupId == kGroupLatestNews && hooks_.leaveNews) hooks_.leaveNews();
  BeginRowsUpdate(rows_);
  rows_.ClearApps();
  state.currentGroupId = group->id;
  groups_.SetCurrent(group->id);
  int count = 0;
  if (group->id == kGroupLatestNews) {
    ShowBottomButtons(false);
    if (hooks_.showNewsRows) {
      EnableMain(false);
      count = hooks_.showNewsRows();
      EnableMain(true);
    }
    if (GroupPtr fresh = FindGroup(kGroupLatestNews)) group = fresh;
    groups_.Invalidate();
  } else {
    ShowBottomButtons(true);
    std::vector<AppPtr> apps = AppsOfGroup(state.apps, group->id);
    count = static_cast<int>(apps.size());
    rows_.SetApps(std::move(apps), EmptyGroupMessage(group->id));
  }
  if (count == 0 && group->id == kGroupLatestNews) rows_.ResetRows(0, EmptyGroupMessage(group->id));
  rows_.SetMessageClick(nullptr);
  bSuggest_.SetVisible(false);
  UpdateInstallCaption();
  EndRowsUpdate(rows_);
}

int TfLarkspurMain::ShowNewsRows(const NewsList& entries) {
  std::vector<NewsRow> rows = NewsRows(entries);
  const int count = static_cast<int>(rows.size());
  rows_.SetNews(std::move(rows), EmptyGroupMessage(kGroupLatestNews));
  return count;
}

void TfLarkspurMain::ReselectNewsGroup() {
  Catalogue().currentGroupId = kGroupLatestNews;
  groups_.SetCurrent(kGroupLatestNews);
}

void TfLarkspurMain::RebuildGroupsPanel() { LoadGroups(); }

void TfLarkspurMain::NameTopButtons() {
  bFacebook_.SetAccessibleName("Facebook");
  bGoogle_.SetAccessibleName("Google+");
  bSettings_.SetAccessibleName(Tr("Settings"));
  bHelp_.SetAccessibleName(Tr("Help"));
  bClose_.SetAccessibleName(Tr("Close"));
}

void TfLarkspurMain::ApplyTexts() {
  NameTopButtons();
  bCheckUpdates_.SetCaption(Tr("Check for updates"));
  bSuggest_.SetCaption(Tr("Suggest an app"));
  stHint_.SetText(Tr("Type an application name"));
  for (const DrawnText& drawn : DrawnTexts()) InvalidateRect(hwnd(), &drawn.box, FALSE);
  UpdateInstallCaption();
  if (Catalogue().updateCount > 0) SetUpdatesLabel(UpdatesLabel(Catalogue().updateCount));
  // The rows draw their texts when painted.
  rows_.Invalidate();
}

void TfLarkspurMain::UpdateInstallCaption() { bInstall_.SetCaption(InstallCaption(Catalogue().apps)); }

void TfLarkspurMain::ToggleAppSelection(const AppPtr& app) {
  app->selected = !app->selected;
  rows_.RefreshApp(*app);
  UpdateInstallCaption();
}

void TfLarkspurMain::RunAppAction(const AppPtr& app) {
  if (ActionOf(*app) == RowAction::Reinstall) {
    const std::string question = WithValue(
        Tr("It looks like %s is up-to-date. We recommend you to reinstall it only in case it doesn't work "
           "properly.\r\n\r\nDo you want to proceed?"),
        app->name);
    if (MessageDialog(question, 4, 1 | 2) != IDYES) return;
  }
  app->selected = false;
  rows_.RefreshApp(*app);
  UpdateInstallCaption();
  if (hooks_.installApp) hooks_.installApp(app->id);
}

void TfLarkspurMain::ToggleIgnore(const AppPtr& app) {
  if (IsIgnored(Registry(), app->id, app->catalogueVersion)) {
    // Nothing else changes: the update comes back with the next check.
    RemoveIgnore(Registry(), app->id, "");
    rows_.RefreshApp(*app);
    MessageDialog(Tr("From now on Kestrova will display updates for the selected application."), 2, 4);
    return;
  }
  TfIgnore dialog;
  if (!dialog.Create()) return;
  dialog.targetId = app->id;
  dialog.targetVersion = app->catalogueVersion;
  dialog.targetName = app->name;
  if (dialog.ShowModal() != kAnswerOk) return;
  app->updateAvailable = false;
  app->newVersion.clear();
  CatalogueState& state = Catalogue();
  SortApps(state.apps);
  rows_.SortRows();
  state.updateCount = static_cast<int>(std::count_if(state.apps.begin(), state.apps.end(),
                                                     [](const AppPtr& a) { return a->updateAvailable; }));
  if (state.updateCount == 0) {
    ShowBell(false);
  } else {
    SetUpdatesLabel(UpdatesLabel(state.updateCount));
  }
}

void TfLarkspurMain::IBellClick() {
  CatalogueState& state = Catalogue();
  if (state.groups.empty()) return;
  const GroupPtr first = state.groups.front();
  if (first->id != state.currentGroupId || first->id != kGroupShowAll) {
    for (const AppPtr& app : state.apps) {
      if (app->updateAvailable) app->selected = true;
    }
    SelectGroup(first);
    UpdateInstallCaption();
    rows_.Invalidate();
    return;
  }
  if (MessageDialog(Tr("Do you want to install all available updates?"), 3, 1 | 2) == IDYES &&
      hooks_.installAllUpdates)
    hooks_.installAllUpdates();
}

void TfLarkspurMain::OnRowCommand(const AppPtr& app, RowCommand command, POINT at) {
  switch (command) {
    case RowCommand::ToggleSelection:
      ToggleAppSelection(app);
      break;
    case RowCommand::RunAction:
      RunAppAction(app);
      break;
    case RowCommand::ToggleIgnore:
      ToggleIgnore(app);
      break;
    case RowCommand::ShowInfo:
      if (hooks_.showAppInfo) hooks_.showAppInfo(app, at);
      break;
    case RowCommand::None:
      break;
  }
}

void TfLarkspurMain::SearchChanged() {
  char buffer[256] = {};
  GetWindowTextA(eSearch_, buffer, sizeof buffer);
  const std::string text = buffer;
  stHint_.SetVisible(text.empty());
  FilterApps(text);
}

void TfLarkspurMain::FilterApps(const std::string& text) {
  CatalogueState& state = Catalogue();
  if (state.currentGroupId.empty() || state.currentGroupId == kGroupLatestNews) return;
  const std::string needle = LowerAscii(text);
  std::vector<AppPtr> shown;
  for (const AppPtr& app : AppsOfGroup(state.apps, state.currentGroupId)) {
    if (needle.empty() || LowerAscii(app->name).find(needle) != std::string::npos) shown.push_back(app);
  }
  BeginRowsUpdate(rows_);
  const bool none = shown.empty();
  rows_.SetApps(std::move(shown),
                Tr("Didn’t find the application you were looking for?\r\n\r\nTell us what’s "
                   "missing!"));
  // The message takes the click too, so that Enter on the empty list reaches the suggestions.
  rows_.SetMessageClick(none && hooks_.suggestApp ? hooks_.suggestApp : nullptr);
  bSuggest_.SetVisible(none);
  EndRowsUpdate(rows_);
}

void TfLarkspurMain::ResetSearch() {
  CatalogueState& state = Catalogue();
  if (state.groups.empty()) return;
  searchChanging_ = true;
  SetWindowTextA(eSearch_, "");
  searchChanging_ = false;
  if (GroupPtr group = FindGroup(state.currentGroupId)) {
    state.currentGroupId.clear();
    LoadGroupApps(group);
  }
}

void TfLarkspurMain::SetUpdatesLabel(const std::string& text) { lUpdatesCount_.SetText(text); }

void TfLarkspurMain::ShowBell(bool show) {
  iBell_.SetVisible(show);
  lUpdatesCount_.SetVisible(show);
}

void TfLarkspurMain::ClearSearchText() {
  SetWindowTextA(eSearch_, "");
  stHint_.SetVisible(true);
}

void TfLarkspurMain::ShowSplash(const std::string& text) { kestrova::ShowSplash(text); }
void TfLarkspurMain::HideSplash() { kestrova::HideSplash(); }
int TfLarkspurMain::Message(const std::string& text, int kind, int buttons) {
  return MessageDialog(text, kind, buttons);
}
bool TfLarkspurMain::MainVisible() { return IsWindowVisible(hwnd()); }
bool TfLarkspurMain::MainEnabled() { return IsWindowEnabled(hwnd()); }
bool TfLarkspurMain::MainIsForeground() { return GetForegroundWindow() == hwnd(); }
void TfLarkspurMain::EnableMain(bool enable) { EnableWindow(hwnd(), enable); }
bool TfLarkspurMain::PopupOpen() { return hooks_.popupOpen && hooks_.popupOpen(); }
void TfLarkspurMain::ClosePopups() {
  if (hooks_.closePopups) hooks_.closePopups();
}
void TfLarkspurMain::ShowUpdatesPopupWindow(const std::string& text) {
  if (hooks_.showUpdatesPopup) hooks_.showUpdatesPopup(text);
}
void TfLarkspurMain::StartCheckDelayedTimer() {
  if (hooks_.startCheckDelayed) hooks_.startCheckDelayed();
}
bool TfLarkspurMain::InstallBusy() { return hooks_.installBusy && hooks_.installBusy(); }
void TfLarkspurMain::ShowAppIcon(TOneApp& app) { rows_.RefreshApp(app); }
void TfLarkspurMain::DiscardGroupPanels() { groups_.SetGroups({}); }
void TfLarkspurMain::DiscardAppRows() { rows_.ClearApps(); }
void TfLarkspurMain::RefreshNews() {
  if (hooks_.refreshNews) hooks_.refreshNews();
}
void TfLarkspurMain::Terminate() {
  if (hooks_.terminate) {
    hooks_.terminate();
  } else {
    PostQuitMessage(0);
  }
}

void* TfLarkspurMain::MainHandle() { return hwnd(); }
void TfLarkspurMain::ShowFromTray() {
  if (hooks_.showFromTray) hooks_.showFromTray();
}
void TfLarkspurMain::CloseMain() {
  if (hwnd()) SendMessageA(hwnd(), WM_CLOSE, 0, 0);
}
bool TfLarkspurMain::Exiting() { return hooks_.exiting && hooks_.exiting(); }
void TfLarkspurMain::ShowAppChecked(TOneApp& app) { rows_.RefreshApp(app); }
void TfLarkspurMain::BellClick() { IBellClick(); }
void TfLarkspurMain::ShowUpdateFinishedPopup(const std::string& text) {
  if (hooks_.showUpdateFinishedPopup) hooks_.showUpdateFinishedPopup(text);
}

}  // namespace kestrova

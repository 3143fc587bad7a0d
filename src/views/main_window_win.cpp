/*
 * Builds and runs the main window: Create loads the image lists, creates the window, its
 * background and controls, and only then registers the window as the catalogue's main and news
 * port. OnMessage handles dragging, the search field's colours and focus, and keyboard focus
 * restore, and hands closing, session end and wake-up to the hooks. Choosing a group ends in
 * LoadGroupApps, which rebuilds the rows of Catalogue().currentGroupId inside
 * BeginRowsUpdate/EndRowsUpdate. Row clicks reach OnRowCommand, which toggles selection, installs,
 * ignores or shows information, keeping the install caption and Catalogue().updateCount in step
 * with the apps.
 */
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
#include "ui/dpi_scale_win.h"
#include "ui/message_dialog_win.h"
#include "ui/picture_win.h"
#include "ui/sform_win.h"
#include "views/hint_win.h"
#include "views/ignore_dialog_win.h"

namespace kestrova {

namespace {

// Sent by a second copy of the program (WM_USER + 256 = 1280); OnMessage passes it to the wakeUp
// hook.
constexpr UINT kWakeUpMessage = WM_USER + 256;

// Set by the constructor, and cleared by the destructor only while it still points at that window,
// so a newer window's registration survives an older one's destruction.
TfLarkspurMain* g_mainForm = nullptr;

}  // namespace

TfLarkspurMain* MainForm() { return g_mainForm; }

TfLarkspurMain::TfLarkspurMain() { g_mainForm = this; }

TfLarkspurMain::~TfLarkspurMain() {
  // The ports are detached first, before the rows are emptied and the members go.
  SetMainWindowPort(nullptr);
  SetNewsWindowPort(nullptr);
  rows_.ClearApps();
  if (g_mainForm == this) g_mainForm = nullptr;
}

bool TfLarkspurMain::Create(MainWindowHooks hooks) {
  hooks_ = std::move(hooks);
  // The row backgrounds come from bitmap resources (their 2x drawings are PNG), in this order.
  for (const char* name : {"BMP_INSTALL", "BMP_INSTALLHOVER", "BMP_REINSTALL", "BMP_REINSTALLHOVER",
                           "BMP_UPDATE", "BMP_UPDATEHOVER"}) {
    const ScalablePicture row = LoadScaledPicture(name);
    if (!row.Empty()) ilStatus_.Add(row);
  }
  ilInstallButtons_ = LoadImageList("IL_INSTALL_BUTTONS", 88, 25);
  ilInfo_ = LoadImageList("IL_INFO", 54, 24);
  ilIcons_ = LoadImageList("IL_ICONS", 20, 20);
  ilChenare_ = LoadImageList("IL_CHENARE", 177, 31);
  ilNewsButtons_ = LoadImageList("IL_NEWS_BUTTONS", 90, 24);
  newsBadge_ = LoadScaledPicture("NEWS_BADGE");
  newApp_ = LoadScaledPicture("NEW_APP");

  WindowSpec desc;
  desc.className = kMainWindowClass;
  desc.caption = kMainWindowCaption;
  desc.style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
  desc.exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
  // The size is the 820 x 600 design size, centred for the system DPI.
  desc.PlaceAt(CentredOnScreen(kMainWidth, kMainHeight, SystemDpi()));
  if (!CreateWindowFor(desc)) return false;
  MakeBackground();
  CreateControls();
  MakeFocusStops();
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  SkinFormButtons(rows_.hwnd(), DefaultButtonFaces());  // "Suggest an app" lies on the rows list
  // Like the system's dialogs: the dotted focus frames show once keys are used, or always when the
  // user asked for keyboard cues.
  BOOL alwaysCues = FALSE;
  // If the query fails, alwaysCues stays FALSE and the cues stay hidden until keys are used.
  SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &alwaysCues, 0);
  ShowFocusCues(alwaysCues != FALSE);
  UpdateInstallCaption();
  // The ports are set last, so they expose only a fully built window.
  SetMainWindowPort(this);
  SetNewsWindowPort(this);
  return true;
}

void TfLarkspurMain::ShowMain() {
  if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
}

void TfLarkspurMain::HideMain() { ShowWindow(hwnd(), SW_HIDE); }

bool TfLarkspurMain::HoverAllowed() const {
  // Hover effects need the window visible, enabled, in front and showing a group.
  return IsWindowVisible(hwnd()) && IsWindowEnabled(hwnd()) && GetForegroundWindow() == hwnd() &&
         !Catalogue().currentGroupId.empty();
}

LRESULT TfLarkspurMain::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST: {
      const LRESULT hit = Default(msg, wParam, lParam);
      RECT r{};
      GetWindowRect(hwnd(), &r);
      // A click in the client area within the scaled strip under the window's top drags the
      // captionless window: 50 px down at 96 DPI (under 87) answers HTCAPTION, 100 px down stays
      // HTCLIENT.
      return hit == HTCLIENT && GET_Y_LPARAM(lParam) - r.top < Scale(kDragStrip) ? HTCAPTION : hit;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // The window cannot be made smaller than its layout at the current DPI.
      info->ptMinTrackSize = POINT{Scale(kMainWidth), Scale(kMainHeight)};
      return 0;
    }
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kSearchText);
      SetBkColor(dc, kSearchBackground);
      // The brush is a member, so it outlives every repaint of the field.
      return reinterpret_cast<LRESULT>(searchBrush_.get());
    }
    case WM_COMMAND:
      // Menu and accelerator commands carry a null lParam; checking eSearch_ as well keeps them
      // from matching before the field exists.
      if (reinterpret_cast<HWND>(lParam) == eSearch_ && eSearch_) {
        // EN_CHANGE is skipped while searchChanging_ is set.
        if (HIWORD(wParam) == EN_CHANGE && !searchChanging_) SearchChanged();
        if (HIWORD(wParam) == EN_KILLFOCUS) PostMessageA(hwnd(), kSearchFocusMessage, 0, 0);
        return 0;
      }
      break;
    case kSearchFocusMessage:
      // The search ends only when RowSearch judges the new focus place to lie outside the field
      // and its results.
      if (search_.EndsOnFocus(PlaceOf(GetFocus()))) ResetSearch();
      return 0;
    case WM_ACTIVATE:
      // The focus comes back where it was when the window was left (the search field, a row...).
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        savedFocus_ = focus && IsChild(hwnd(), focus) ? focus : nullptr;
      } else if (HIWORD(wParam) == 0 && savedFocus_ && IsChild(hwnd(), savedFocus_) &&
                 IsWindowVisible(savedFocus_) && IsWindowEnabled(savedFocus_)) {
        SetFocus(savedFocus_);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Without the hook, the default handler destroys the window, and WM_DESTROY ends the message
      // loop.
      if (hooks_.formClose) {
        hooks_.formClose();
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      if (hooks_.queryEndSession) hooks_.queryEndSession();
      // Always TRUE: the window never holds up the log-off.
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

void TfLarkspurMain::ShowBottomButtons(bool show) {
  bCheckUpdates_.SetVisible(show);
  bInstall_.SetVisible(show);
  iAcoperis_.SetVisible(!show);
  // Design pixels 496..786 by 557..591, the strip of the bottom buttons and iAcoperis_, repainted
  // so the control just hidden leaves no image behind.
  RECT covered{496, 557, 496 + 290, 557 + 34};
  InvalidateRect(hwnd(), &covered, TRUE);
}

void TfLarkspurMain::LoadGroupsAndApps() {
  DebugLog("Incarc in interfata vizibila");
  LoadGroups();
  DebugLog("LoadGroups executat");
  // Only the first group is shown; with no groups the rows stay as they were.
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
  // The no-apps group only asks for another load; the current group does not change.
  if (group->id == kGroupNoApps) {
    if (hooks_.retryLoad) hooks_.retryLoad();
    return;
  }
  // Choosing the group already shown rebuilds nothing.
  if (group->id == Catalogue().currentGroupId) return;
  SetFocus(groups_.hwnd());
  LoadGroupApps(group);
}

void TfLarkspurMain::LoadGroupApps(const GroupPtr& requested) {
  const GroupPtr group = requested;  // the news view's reload replaces the catalogue's groups
  CatalogueState& state = Catalogue();
  // Moving to another group ends the search; a rebuild of the same group keeps it.
  if (group->id != state.currentGroupId) EndSearchQuietly();
  // leaveNews runs while currentGroupId still names the news group, also when news is loaded
  // again.
  if (state.currentGroupId == kGroupLatestNews && hooks_.leaveNews) hooks_.leaveNews();
  BeginRowsUpdate(rows_);
  rows_.ClearApps();
  // Set before ShowApps, which takes the apps of the current group.
  state.currentGroupId = group->id;
  groups_.SetCurrent(group->id);
  const bool news = group->id == kGroupLatestNews;
  ShowBottomButtons(!news);
  if (!news) {
    ShowApps();
  } else if (hooks_.showNewsRows) {
    // The window takes no input while the hook fills the news rows.
    EnableMain(false);
    hooks_.showNewsRows();
    EnableMain(true);
  } else {
    ShowNewsRows({});
  }
  // The groups panel repaints for the news group's unread counter.
  if (news) groups_.Invalidate();  // the unread counter
  UpdateInstallCaption();
  EndRowsUpdate(rows_);
}

void TfLarkspurMain::UpdateInstallCaption() { bInstall_.SetCaption(InstallCaption(Catalogue().apps)); }

// `app` must not be null; the same holds for the other row commands.
void TfLarkspurMain::ToggleAppSelection(const AppPtr& app) {
  app->selected = !app->selected;
  rows_.RefreshApp(*app);
  UpdateInstallCaption();
}

void TfLarkspurMain::RunAppAction(const AppPtr& app) {
  // Only a reinstall asks first; install and update go straight to the hook.
  if (ActionOf(*app) == RowAction::Reinstall) {
    const std::string question = WithValue(
        Tr("It looks like %s is up-to-date. We recommend you to reinstall it only in case it doesn't work "
           "properly.\r\n\r\nDo you want to proceed?"),
        app->name);
    // Any answer but IDYES leaves the app as it was.
    if (MessageDialog(question, 4, 1 | 2) != IDYES) return;
  }
  // The app leaves the selection, so the install caption stops counting it.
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
  // Any answer other than kAnswerOk changes nothing.
  if (dialog.ShowModal() != kAnswerOk) return;
  // The app now counts as current: it is sorted again and the count recomputed from the apps, e.g.
  // three updates with one ignored gives 2 and a new label; one update ignored gives 0 and hides
  // the bell.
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
  // Unless the first group is both shown and show-all, every app with an update is selected and
  // the first group chosen; if it was already current, SelectGroup returns early and the
  // Invalidate repaints the new selection.
  if (first->id != state.currentGroupId || first->id != kGroupShowAll) {
    for (const AppPtr& app : state.apps) {
      if (app->updateAvailable) app->selected = true;
    }
    SelectGroup(first);
    UpdateInstallCaption();
    rows_.Invalidate();
    return;
  }
  // With every application already shown, the bell asks to install all updates.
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
      // The hint's place comes from the click point and the window's DPI.
      if (hooks_.showAppInfo) hooks_.showAppInfo(app, HintPlaceFor(at, Dpi()));
      break;
    case RowCommand::None:
      break;
  }
}

}  // namespace kestrova

// The gallery: the skinned controls and both windows on a page laid out like the main window, for
// looking at them and for the end-to-end tests. It reports what happens as lines in a log file:
//   gallery <left> <top>             the gallery window is shown
//   position <n>                     the rows bar moved
//   dialog <l> <t> <w> <h> overlay <0|1>   a message dialog is up (and whether an overlay lies behind it)
//   answer <n>                       the dialog's answer
//   splash <0|1>                     the splash is shown (1) or gone (0), checked every 100 ms
//   window <class> <l> <t> <w> <h>  the language dialog or the wizard is shown
//   locale <id>                      the language dialog closed; the language now active
//   page <n>                         the wizard shows that page, its change ended
//   wizard <answer>                  the wizard closed with that modal result (1 Next/Skip, 2 Escape)
//   switching splash <0|1>           the language is being switched (and whether the splash is up)
//   restarted <0|1>                  the language change from Settings started a new instance
// Usage: kestrova_gallery <log file> controls | dialog <kind> <buttons> [long | <message>]
//        | alone <kind> <buttons> [long | <message>]   (a message of the program's, as it shows it)
//        | splash [hide]   (hide: the splash goes after a second and a half; then "enabled <0|1>" tells
//                           whether the gallery window was enabled again)
//        | language <language>        the first-run language dialog, in that language
//        | wizard <page> <language>   the first-run wizard at that page
//        | switch <language>          the language change from Settings to that language
// Languages by their English names. Started with "-forcestart" (the restart after a language change),
// the gallery only adds a line "forcestart" to gallery_restarts.log beside itself.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "line_log.h"
#include "localisation/localisation_win.h"
#include "ui/adv_scroll_bar_win.h"
#include "ui/application_win.h"
#include "ui/bitmap_panel_win.h"
#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/label_win.h"
#include "ui/language_form_win.h"
#include "ui/language_switch_win.h"
#include "ui/message_dialog_win.h"
#include "ui/picture_win.h"
#include "ui/splash_win.h"
#include "ui/timer_ex_win.h"
#include "ui/transparent_image_win.h"
#include "ui/wheel_scroll_box_win.h"
#include "ui/window_win.h"
#include "ui/wizard_win.h"

namespace kestrova {
namespace {

// One application row: the row background, a check box, a name and an action button.
struct Row {
  TBitmapPanel panel;
  TImageButton action;
  TLabel name;
  TLabel version;
  TTransparentImage check;
  TTransparentImage icon;
};

struct GroupRow {
  TBitmapPanel panel;
  TLabel caption;
};

class Gallery : public Window {
 public:
  explicit Gallery(test::LineLog& log) : log_(log) {}

  bool Create() {
    if (auto picture = LoadPicture("MAIN_BACKGROUND")) background_ = CreateDib(*picture, false);
    for (const char* name : {"BMP_INSTALL", "BMP_INSTALLHOVER", "BMP_REINSTALL", "BMP_REINSTALLHOVER",
                             "BMP_UPDATE", "BMP_UPDATEHOVER"}) {
      UniqueBitmap bitmap = LoadRawBitmap(name);
      if (auto pixels = ReadBitmapPixels(bitmap.get(), true)) status_.Add(*pixels);
    }
    WindowSpec desc;
    desc.className = "TfGallery";
    desc.caption = "Kestrova gallery";
    desc.style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU;
    desc.left = 20;
    desc.top = 20;
    desc.width = 821;
    desc.height = 601;
    if (!CreateWindowFor(desc)) return false;

    apps_.Create(hwnd(), 197, 126, 588, 403);
    appsBar_.Create(hwnd(), 792, 126, 20, 403);
    groups_.Create(hwnd(), 10, 126, 146, 462);
    groupsBar_.Create(hwnd(), 166, 126, 21, 463);
    for (TAdvScrollBar* bar : {&appsBar_, &groupsBar_}) {
      bar->SetScrollBarBitmap(LoadScaledPicture("SCROLL_TRACK"));
      bar->SetTrackerBitmap(LoadScaledPicture("SCROLL_TRACKER"));
      bar->SetScrollBarHead(8);
      bar->SetTrackerHead(8);
      bar->Model().SetSmallChange(31);
      bar->SetBackdrop(hwnd());
    }
    appsBar_.SetScrollBox(&apps_);
    groupsBar_.SetScrollBox(&groups_);
    appsBar_.OnChange = [this] { log_.Line("position " + std::to_string(appsBar_.Position())); };
    BuildRows();
    BuildGroups();

    search_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 236, 566, 245, 18,
                              hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
    searchFont_ = MakeFont({"Tahoma", 13, true}, Dpi());
    SendMessageA(search_, WM_SETFONT, reinterpret_cast<WPARAM>(searchFont_.get()), TRUE);

    bell_.Create(hwnd(), 654, 87, 138, 37);
    bell_.SetBackdrop(hwnd());
    bell_.SetPicture(LoadScaledPicture("BELL"));
    updatesCount_.Create(hwnd(), 670, 103, 106, 16, "3 new update(s)");
    updatesCount_.SetFont("Tahoma", 11, true);
    updatesCount_.SetFormat(DT_CENTER);
    updatesCount_.SetBackdrop(bell_.hwnd());

    const ImageList check = LoadImageList("BTN_CHECK_UPDATES", 123, 34);
    const ImageList install = LoadImageList("BTN_INSTALL", 120, 30);
    checkUpdates_.Create(hwnd(), 515, 557, 123, 34, "Check for updates");
    checkUpdates_.SetTextColour(RGB(90, 90, 90));
    if (check.Count() == 2) checkUpdates_.SetFaces(check.Picture(0), check.Picture(1));
    installApps_.Create(hwnd(), 667, 559, 120, 30, "Install apps");
    if (install.Count() == 2) installApps_.SetFaces(install.Picture(0), install.Picture(1));

    const char* top[] = {"TOP_FACEBOOK", "TOP_GOOGLE", "TOP_SETTINGS", "TOP_HELP", "TOP_CLOSE"};
    const int lefts[] = {679, 702, 747, 770, 795};
    for (int i = 0; i < 5; ++i) {
      const ImageList faces = LoadImageList(top[i], 16, i == 2 ? 15 : 16);
      topButtons_[i].Create(hwnd(), lefts[i], i == 2 ? 8 : 6, 16, i == 2 ? 15 : 16);
      if (faces.Count() == 2) topButtons_[i].SetFaces(faces.Picture(0), faces.Picture(1));
    }
    topButtons_[4].OnClick = [] { PostQuitMessage(0); };
    return true;
  }

  void ShowGallery() {
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    UpdateWindow(hwnd());
    SetFocus(search_);
    SetWindowTextA(search_, "focus is here");
    log_.Line("gallery 20 20");
  }

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override {
    if (background_) {
      UniqueMemoryDc memory(CreateCompatibleDC(dc));
      SelectScope select(memory.get(), background_.get());
      BitBlt(dc, 0, 0, 821, 601, memory.get(), 0, 0, SRCCOPY);
    }
    FrameSolid(dc, RECT{0, 0, 821, 601}, RGB(0, 0, 0));
  }
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_NCHITTEST) {
      const LRESULT hit = Default(msg, wParam, lParam);
      RECT r{};
      GetWindowRect(hwnd(), &r);
      return (hit == HTCLIENT && static_cast<short>(HIWORD(lParam)) - r.top < 110) ? HTCAPTION : hit;
    }
    if (msg == WM_CTLCOLOREDIT) {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, RGB(127, 127, 127));
      SetBkColor(dc, RGB(243, 243, 243));
      if (!searchBrush_) searchBrush_.reset(CreateSolidBrush(RGB(243, 243, 243)));
      return reinterpret_cast<LRESULT>(searchBrush_.get());
    }
    if (msg == WM_CLOSE) {
      PostQuitMessage(0);
      return 0;
    }
    return Default(msg, wParam, lParam);
  }

 private:
  void BuildRows() {
    static const char* kNames[] = {"Archive Manager", "Browser", "Clipboard Tool", "Disk Cleaner", "Editor"};
    installButtons_ = LoadImageList("IL_INSTALL_BUTTONS", 88, 25);
    icons_ = LoadImageList("IL_ICONS", 20, 20);
    TWheelScrollObject& coupling = appsBar_.Coupling();
    BeginRowsUpdate(apps_);
    coupling.state.contentHeight = 0;
    appsBar_.SetPosition(0);
    for (int i = 0; i < 40; ++i) {
      auto row = std::make_unique<Row>();
      row->panel.Create(apps_.hwnd(), 0, coupling.state.contentHeight, apps_.ClientWidth(), 31);
      row->panel.SetImageList(&status_);
      const int state = i % 3;  // install, reinstall, update
      row->panel.SetImageIndex(state * 2);
      row->action.Create(row->panel.hwnd(), 464, 3, 88, 25,
                         state == 0   ? "Install"
                         : state == 1 ? "Reinstall"
                                      : "Update");
      row->action.SetFont("Tahoma", 13, false);
      if (installButtons_.Count() == 12) {
        row->action.SetFaces(installButtons_.Picture(state), installButtons_.Picture(state + 6));
      }
      row->check.Create(row->panel.hwnd(), 8, 5, 20, 20);
      row->check.SetBackdrop(row->panel.hwnd());
      row->check.SetPicture(icons_.Picture(i % 4 == 1 ? 2 : 3));
      row->icon.Create(row->panel.hwnd(), 34, 5, 20, 20);
      row->icon.SetBackdrop(row->panel.hwnd());
      row->icon.SetPicture(icons_.Picture(i % 7 == 3 ? 0 : 4));
      row->name.Create(row->panel.hwnd(), 60, 7, 200, 17,
                       std::string(kNames[i % 5]) + " " + std::to_string(i + 1));
      row->name.SetFont("Tahoma", 13, true);
      row->name.SetTextColour(RGB(124, 124, 124));
      row->version.Create(row->panel.hwnd(), 240, 9, 116, 13, "4.2." + std::to_string(i));
      row->version.SetFont("Tahoma", 11);
      row->version.SetFormat(DT_RIGHT);
      coupling.state.contentHeight += 31;
      rows_.push_back(std::move(row));
    }
    UpdateScrollRange(coupling);
    EndRowsUpdate(apps_);
  }

  void BuildGroups() {
    chenare_ = LoadImageList("IL_CHENARE", 177, 31);
    TWheelScrollObject& coupling = groupsBar_.Coupling();
    BeginRowsUpdate(groups_);
    coupling.state.contentHeight = 0;
    static const char* kGroups[] = {"All applications", "Installed", "Latest news", "Browsers",
                                    "Multimedia",       "Office",    "Security",    "Utilities"};
    for (const char* name : kGroups) {
      auto group = std::make_unique<GroupRow>();
      group->panel.Create(groups_.hwnd(), 0, coupling.state.contentHeight, groups_.ClientWidth(), 31);
      group->panel.SetImageList(&chenare_);
      group->panel.SetImageIndex(groupRows_.empty() ? 1 : 0);
      group->caption.Create(group->panel.hwnd(), 3, 7, 138, 19, name);
      group->caption.SetFont("Tahoma", 13, true);
      group->caption.SetTextColour(RGB(124, 124, 124));
      group->caption.SetFormat(DT_CENTER);
      coupling.state.contentHeight += 31;
      groupRows_.push_back(std::move(group));
    }
    UpdateScrollRange(coupling);
    EndRowsUpdate(groups_);
  }

  test::LineLog& log_;
  UniqueBitmap background_;
  ImageList status_{549, 31};
  ImageList installButtons_{88, 25};
  ImageList icons_{20, 20};
  ImageList chenare_{177, 31};
  TWheelTeScrollBox apps_, groups_;
  TAdvScrollBar appsBar_, groupsBar_;
  std::vector<std::unique_ptr<Row>> rows_;
  std::vector<std::unique_ptr<GroupRow>> groupRows_;
  HWND search_ = nullptr;
  UniqueFont searchFont_;
  UniqueBrush searchBrush_;
  TTransparentImage bell_;
  TLabel updatesCount_;
  TImageButton checkUpdates_, installApps_;
  TImageButton topButtons_[5];
};

// Logs the message dialog's place once it shows, with whether an overlay lies behind it; `onTop` first
// keeps it above every other window, so that a reference message drawn beside a running program is not
// covered by the program's windows.
void WatchDialog(test::LineLog& log, TTimerEx& watch, bool onTop = false) {
  watch.SetInterval(50);
  watch.SetOnTimer([&log, &watch, onTop] {
    HWND dialog = FindWindowA("TFDialog", nullptr);
    if (!dialog || !IsWindowVisible(dialog)) return;
    if (onTop) SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND shadow = FindWindowA("TfShadow", nullptr);
    RECT r{};
    GetWindowRect(dialog, &r);
    log.Line("dialog " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
             std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + " overlay " +
             (shadow && IsWindowVisible(shadow) ? "1" : "0"));
    watch.SetEnabled(false);
  });
  watch.SetEnabled(true);
}

const char kLongMessage[] =
    "Some of the applications that you selected are already up-to-date; we recommend you to reinstall them "
    "only in case they are not working properly.\r\n\r\nDo you want to continue anyway?";

const LanguageEntry* LanguageNamed(const std::string& name) {
  for (const LanguageEntry& e : TheLocalizer().Languages()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// Logs the first visible window of the class once, with its place.
void WatchWindow(test::LineLog& log, TTimerEx& watch, const char* className) {
  watch.SetInterval(50);
  watch.SetOnTimer([&log, &watch, className] {
    HWND window = FindWindowA(className, nullptr);
    if (!window || !IsWindowVisible(window)) return;
    RECT r{};
    GetWindowRect(window, &r);
    log.Line(std::string("window ") + className + " " + std::to_string(r.left) + " " + std::to_string(r.top) +
             " " + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    watch.SetEnabled(false);
  });
  watch.SetEnabled(true);
}

int Run(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "-forcestart") {
    AppendLine(ExecutableFolder() + "\\gallery_restarts.log", "forcestart");
    return 0;
  }
  if (argc < 3) return 2;
  test::LineLog log(argv[1]);
  const std::string mode = argv[2];
  SetMessageFilter([](MSG& msg) { return RouteMouseWheel(msg); });
  Gallery gallery(log);
  if (!gallery.Create()) return 3;
  SetMainWindow(gallery.hwnd());
  TTimerEx watch;
  watch.SetEnabled(false);

  if (mode == "controls") {
    gallery.ShowGallery();
  } else if (mode == "dialog" || mode == "alone") {
    if (argc < 5) return 2;
    const int kind = std::atoi(argv[3]);
    const int buttons = std::atoi(argv[4]);
    const std::string text = argc > 5 ? argv[5] : "Do you want to install all available updates?";
    if (mode == "dialog") gallery.ShowGallery();
    WatchDialog(log, watch, mode == "alone");
    const int answer = MessageDialog(text == "long" ? kLongMessage : text, kind, buttons);
    log.Line("answer " + std::to_string(answer));
    return 0;
  } else if (mode == "splash") {
    gallery.ShowGallery();
    EnableWindow(gallery.hwnd(), FALSE);
    ShowSplash("Please wait, checking for updates...");
    const bool hide = argc > 3 && std::string(argv[3]) == "hide";
    const DWORD shown = GetTickCount();
    HWND main = gallery.hwnd();
    watch.SetInterval(100);
    watch.SetOnTimer([&log, hide, shown, main] {
      if (hide && IsWindowVisible(Splash().hwnd()) && GetTickCount() - shown > 1500) {
        HideSplash();
        log.Line(std::string("enabled ") + (IsWindowEnabled(main) ? "1" : "0"));
      }
      log.Line(std::string("splash ") + (IsWindowVisible(Splash().hwnd()) ? "1" : "0"));
    });
    watch.SetEnabled(true);
  } else if (mode == "language" || mode == "wizard" || mode == "switch") {
    const int page = mode == "wizard" && argc > 3 ? std::atoi(argv[3]) : 0;
    const char* name = argc > (mode == "wizard" ? 4 : 3) ? argv[mode == "wizard" ? 4 : 3] : "English";
    PrepareLocalisation();
    const LanguageEntry* language = LanguageNamed(name);
    if (!language) return 2;
    if (mode == "switch") {
      gallery.ShowGallery();
      WatchDialog(log, watch);
      // The open windows are re-translated while the splash is up.
      const LanguageSubscription switching([&log] {
        log.Line(std::string("switching splash ") + (IsWindowVisible(Splash().hwnd()) ? "1" : "0"));
      });
      const bool restarted = SwitchLanguageAndRestart(language);
      log.Line(std::string("restarted ") + (restarted ? "1" : "0"));
      return 0;
    }
    SwitchLanguage(*language);
    gallery.ShowGallery();
    if (mode == "language") {
      TfLanguage dialog;
      if (!dialog.Create()) return 3;
      WatchWindow(log, watch, "TfLanguage");
      TTimerEx dialogWatch;
      WatchDialog(log, dialogWatch);
      dialog.ShowModal();
      log.Line("locale " + std::to_string(TheLocalizer().CurrentLocale()));
      return 0;
    }
    TfWizard wizard;
    if (!wizard.Create()) return 3;
    for (int i = 0; i < page; ++i) wizard.bNextClick();
    WatchWindow(log, watch, "TfWizard");
    TTimerEx pageWatch;
    int pageLogged = -1;
    pageWatch.SetInterval(50);
    pageWatch.SetOnTimer([&] {
      if (wizard.Sliding() || wizard.PageIndex() == pageLogged) return;
      pageLogged = wizard.PageIndex();
      log.Line("page " + std::to_string(pageLogged));
    });
    pageWatch.SetEnabled(true);
    log.Line("wizard " + std::to_string(wizard.ShowModal()));
    return 0;
  } else {
    return 2;
  }
  while (PumpOneMessage()) {
  }
  return 0;
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) { return kestrova::Run(argc, argv); }

// The update popup and the information hint in process, under Wine: placement and slide, no taskbar
// button, no stolen focus (another program keeps its keys), clicks, and every way the hint closes.
// With KESTROVA_SCREENSHOT_DIR set, the popup and the hint are also captured from the screen there.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "foundation/message_loop_win.h"
#include "foundation/win_handle.h"
#include "ui/gdi_win.h"
#include "ui/timer_ex_win.h"
#include "views/hint_win.h"
#include "views/popup_win.h"
#include "win/views/screen_capture_win.h"

namespace kestrova {
namespace {

bool WaitFor(const std::function<bool()>& done, unsigned ms = 10000) {
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return !done() && GetTickCount() - start < ms; }, 5);
  return done();
}

// Lets `count` periods of the hint's watcher pass, processing messages: a timer of the watcher's period
// ticks that often meanwhile.
bool WatcherPeriodsPass(int count) {
  int ticks = 0;
  TTimerEx probe;
  probe.SetInterval(30);
  probe.SetOnTimer([&] { ++ticks; });
  return WaitFor([&] { return ticks >= count; });
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

RECT ScreenRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

POINT Centre(HWND hwnd) {
  const RECT r = ScreenRect(hwnd);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void SendKey(WORD key) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

void ClickAt(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// Another program with a focused edit field.
class KeySink {
 public:
  KeySink() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe = path;
    exe = exe.substr(0, exe.find_last_of('\\') + 1) + "key_sink.exe";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      process_.reset(pi.hProcess);
      CloseHandle(pi.hThread);
    }
    // The field is made after its window: wait for both.
    WaitFor([&] {
      window_ = FindWindowA("KestrovaKeySink", nullptr);
      edit_ = window_ ? FindWindowExA(window_, nullptr, "Edit", nullptr) : nullptr;
      return edit_ != nullptr;
    });
  }
  // Brings the window to the front (a program that was just closed may still hand the activation to
  // another window after this one asked for it) and answers whether it has the keys.
  bool TakeFocus() const {
    return WaitFor([&] {
      if (!Focused()) {
        SetForegroundWindow(window_);
        PostMessageA(window_, WM_APP + 1, 0, 0);  // the sink puts the focus into its field
      }
      return Focused();
    });
  }
  ~KeySink() {
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    if (process_ && WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0)
      TerminateProcess(process_.get(), 1);
  }
  KeySink(const KeySink&) = delete;
  KeySink& operator=(const KeySink&) = delete;

  HWND window() const { return window_; }
  // In front, with the keyboard focus in its field.
  bool Focused() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == window_ &&
           GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info) && info.hwndFocus == edit_;
  }
  std::string Text() const {
    char text[256] = {};
    SendMessageA(edit_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }

 private:
  UniqueHandle<KernelHandleTraits> process_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

class WorkArea {
 public:
  explicit WorkArea(int bottomMargin) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved_, 0);
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - bottomMargin};
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &r, 0);
  }
  ~WorkArea() { SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved_, 0); }
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;
  static RECT Current() {
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
  }

 private:
  RECT saved_{};
};

bool Freed(HWND hwnd) {
  return WaitFor([&] { return !IsWindow(hwnd); });
}

class Popup : public ::testing::Test {
 protected:
  void SetUp() override {
    Catalogue().updateCount = 3;
    Catalogue().popupShown = true;
  }
  void TearDown() override {
    CloseAllPopups();
    ProcessMessages();
  }
  int opened = 0;
  std::function<void()> openMain = [this] { ++opened; };
};

TEST_F(Popup, SlidesToTheWorkAreaCornerWithoutFocusOrTaskbarButtonWhileTheUserTypes) {
  WorkArea taskbar(40);
  const RECT work = WorkArea::Current();
  ASSERT_EQ(work.bottom, GetSystemMetrics(SM_CYSCREEN) - 40) << "the work area cannot be set here";
  KeySink sink;
  ASSERT_TRUE(sink.window());
  ASSERT_TRUE(sink.TakeFocus());

  TFBabula* popup = ShowNotificationPopup("has found updates for your applications.", true, openMain);
  ASSERT_NE(popup, nullptr);
  const HWND hwnd = popup->hwnd();
  EXPECT_EQ(ScreenRect(hwnd).top, work.bottom - work.top);  // starts just below the work area
  // Typing during the slide: the keys go where the user was.
  for (WORD key : {'K', 'E', 'Y'}) SendKey(key);
  ASSERT_TRUE(WaitFor([&] { return !popup->Sliding(); }));
  SendKey('S');
  EXPECT_TRUE(WaitFor([&] { return sink.Text() == "keys"; }))
      << sink.Text() << "; in front: " << ClassOf(GetForegroundWindow());
  EXPECT_TRUE(sink.Focused());
  EXPECT_NE(GetForegroundWindow(), hwnd);

  const RECT r = ScreenRect(hwnd);
  EXPECT_EQ(r.bottom, work.bottom);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.right - r.left, TFBabula::kWidth);
  EXPECT_EQ(r.bottom - r.top, TFBabula::kHeight);
  // No taskbar button: owned by a hidden dialog-class window, no app-window style; always on top.
  const HWND owner = GetWindow(hwnd, GW_OWNER);
  EXPECT_EQ(ClassOf(owner), "#32770");
  EXPECT_FALSE(IsWindowVisible(owner));
  const LONG ex = GetWindowLongA(hwnd, GWL_EXSTYLE);
  EXPECT_FALSE(ex & WS_EX_APPWINDOW);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  char caption[32] = {};
  GetWindowTextA(hwnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "Kestrova");
  UpdateWindow(hwnd);
  ProcessMessages();
  SaveScreen(r, "popup.bmp");
}

TEST_F(Popup, CountingAndFinishedModesFillTheirLabels) {
  TFBabula* popup = ShowNotificationPopup("has found updates for your applications.", true, openMain);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->CountLabel().Text(), "3");
  EXPECT_EQ(popup->CountShadow().Text(), "3");
  EXPECT_EQ(popup->WordLabel().Text(), "updates");
  EXPECT_EQ(popup->WordShadow().Text(), "updates");
  EXPECT_EQ(popup->ClickLabel().Text(), "Click here for details");
  EXPECT_EQ(popup->MessageLabel().Text(), "has found updates for your applications.");
  popup->SetPopupMode(false);
  EXPECT_EQ(popup->CountLabel().Text(), "...");
  EXPECT_EQ(popup->WordShadow().Text(), "Done");
  EXPECT_EQ(popup->ClickLabel().Text(), "Click to close this notification");
  // The white count sits one pixel up and left of its shadow.
  const RECT white = ScreenRect(popup->CountLabel().hwnd()), black = ScreenRect(popup->CountShadow().hwnd());
  EXPECT_EQ(white.left + 1, black.left);
  EXPECT_EQ(white.top + 1, black.top);
  const RECT form = ScreenRect(popup->hwnd());
  EXPECT_EQ(black.left - form.left, 50);
  EXPECT_EQ(black.top - form.top, 52);
}

TEST_F(Popup, AClickAnywhereButCloseOpensTheMainWindowAndCloses) {
  KeySink sink;
  ASSERT_TRUE(sink.TakeFocus());
  struct Case {
    const char* where;
    std::function<POINT(TFBabula&)> point;
  } cases[] = {
      {"background",
       [](TFBabula& p) {
         return POINT{ScreenRect(p.hwnd()).left + 200, ScreenRect(p.hwnd()).top + 20};
       }},
      {"count", [](TFBabula& p) { return Centre(p.CountLabel().hwnd()); }},
      {"call to action", [](TFBabula& p) { return Centre(p.ClickLabel().hwnd()); }},
      {"message", [](TFBabula& p) { return Centre(p.MessageLabel().hwnd()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    opened = 0;
    Catalogue().popupShown = true;
    TFBabula* popup = ShowNotificationPopup("has found updates for your applications.", true, openMain);
    ASSERT_TRUE(WaitFor([&] { return !popup->Sliding(); }));
    const HWND hwnd = popup->hwnd();
    ClickAt(c.point(*popup));
    EXPECT_TRUE(Freed(hwnd));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(Catalogue().popupShown);
    EXPECT_TRUE(sink.Focused());  // the click did not activate the popup
  }
  Catalogue().popupShown = true;
  TFBabula* popup = ShowNotificationPopup("has found updates for your applications.", true, openMain);
  ASSERT_TRUE(WaitFor([&] { return !popup->Sliding(); }));
  const HWND hwnd = popup->hwnd();
  opened = 0;
  ClickAt(Centre(popup->CloseButton().hwnd()));
  EXPECT_TRUE(Freed(hwnd));
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(Catalogue().popupShown);
}

TEST_F(Popup, ClosingAllLeavesNoneOpen) {
  ShowNotificationPopup("a", true, openMain);
  ShowNotificationPopup("Kestrova finished updating your applications. Thank you for waiting!", false,
                        openMain);
  EXPECT_EQ(OpenPopups().size(), 2u);
  CloseAllPopups();
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_FALSE(Catalogue().popupShown);
}

// A window of ours behind the hint, in a known colour, for the cut corners.
class Backdrop : public Window {
 public:
  Backdrop() {
    WindowSpec desc;
    desc.className = "HintTestBackdrop";
    desc.style = WS_POPUP;
    desc.left = 100;
    desc.top = 100;
    desc.width = 600;
    desc.height = 400;
    CreateWindowFor(desc);
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    UpdateWindow(hwnd());
  }

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override { FillSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, RGB(0, 90, 200)); }
};

class Hint : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageFilter(HintMessageFilter);
    app.id = "3";
    app.twinId = "33";
    app.name = "Photo Editor";
    app.description = "Edits photos. A longer description that wraps over more than one line of the hint.";
    review = std::make_shared<TOneNews>();
    review->appId = "33";
    review->tip = 8;
    entries = {review};
  }
  void TearDown() override {
    if (TfHint* hint = HintShownLast()) hint->Close();
    ProcessMessages();
    SetMessageFilter(nullptr);
  }
  // A hint under the cursor, as an Info click opens it.
  TfHint* Open(const NewsList& news) {
    SetCursorPos(300, 250);
    TfHint* hint =
        ShowAppHint(app, news, 300 - 100, 250 - 60, [this](const TOneNews& e) { opened.push_back(&e); });
    if (hint) WaitFor([&] { return GetForegroundWindow() == hint->hwnd(); });
    return hint;
  }
  TOneApp app;
  NewsPtr review;
  NewsList entries;
  std::vector<const TOneNews*> opened;
};

TEST(HintPlace, LeftOfTheInfoButtonBy116PixelsAndKeptOnTheWorkArea) {
  RECT area{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  const int middleX = (area.left + area.right) / 2, middleY = (area.top + area.bottom) / 2;
  struct Case {
    POINT button, hint;
  };
  const Case cases[] = {
      // Its left edge at the button's x - 216 + 100, its top at the button's.
      {{middleX, middleY}, {middleX - 116, middleY}},
      // Too far left, or below the work area's bottom: moved just onto it.
      {{area.left + 50, middleY}, {area.left, middleY}},
      {{middleX, area.bottom - 20}, {middleX - 116, area.bottom - TfHint::kHeight}},
      {{area.right + 300, area.top - 10}, {area.right - TfHint::kWidth, area.top}},
  };
  for (const Case& c : cases) {
    const POINT place = HintPlaceFor(c.button, kBaseDpi);
    EXPECT_EQ(place.x, c.hint.x) << c.button.x << "," << c.button.y;
    EXPECT_EQ(place.y, c.hint.y) << c.button.x << "," << c.button.y;
  }
}

TEST_F(Hint, ReadMoreOnlyWithAReviewEntryAndItOpensThatEntry) {
  Backdrop backdrop;
  TfHint* hint = Open(entries);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->AppNameLabel().Text(), "Photo Editor");
  EXPECT_EQ(hint->HintLabel().Text(), app.description);
  EXPECT_TRUE(IsWindowVisible(hint->CommentLabel().hwnd()));
  EXPECT_TRUE(IsWindowVisible(hint->CommentImage().hwnd()));
  EXPECT_EQ(hint->CommentLabel().Text(), "Read more");
  EXPECT_EQ(HintShownLast(), hint);
  ClickAt(Centre(hint->CommentLabel().hwnd()));
  ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
  EXPECT_EQ(opened[0], review.get());
  ClickAt(Centre(hint->CommentImage().hwnd()));
  EXPECT_TRUE(WaitFor([&] { return opened.size() == 2; }));
  hint->Close();
  ProcessMessages();

  NewsPtr video = std::make_shared<TOneNews>(*review);
  video->tip = 2;
  TfHint* plain = Open({video});
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(IsWindowVisible(plain->CommentLabel().hwnd()));
  EXPECT_FALSE(IsWindowVisible(plain->CommentImage().hwnd()));
  EXPECT_EQ(plain->ReviewEntry(), nullptr);
}

TEST_F(Hint, RedCornersAreCutAway) {
  Backdrop backdrop;
  TfHint* hint = Open(entries);
  ASSERT_NE(hint, nullptr);
  COLORREF key = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(hint->hwnd(), &key, nullptr, &flags));
  EXPECT_EQ(key, RGB(255, 0, 0));
  EXPECT_TRUE(flags & LWA_COLORKEY);
  UpdateWindow(hint->hwnd());
  ProcessMessages();
  const RECT r = ScreenRect(hint->hwnd());
  WindowDc screen(nullptr);
  // The corner shows the window behind; the middle shows the bubble.
  EXPECT_EQ(GetPixel(screen.get(), r.left, r.top), RGB(0, 90, 200));
  EXPECT_EQ(GetPixel(screen.get(), r.right - 1, r.bottom - 1), RGB(0, 90, 200));
  EXPECT_NE(GetPixel(screen.get(), r.left + 100, r.top + 25), RGB(0, 90, 200));
  SaveScreen(RECT{r.left - 20, r.top - 20, r.right + 20, r.bottom + 20}, "hint.bmp");
}

TEST_F(Hint, EveryWayOfClosing) {
  Backdrop backdrop;
  struct Case {
    const char* how;
    std::function<void(TfHint&)> act;
  } cases[] = {
      {"mouse leaves", [](TfHint&) { SetCursorPos(20, 20); }},
      {"another window comes forward", [&](TfHint&) { SetForegroundWindow(backdrop.hwnd()); }},
      {"Esc", [](TfHint&) { SendKey(VK_ESCAPE); }},
      {"wheel",
       [&](TfHint&) { PostMessageA(backdrop.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0); }},
      {"close button", [](TfHint& h) { ClickAt(Centre(h.CloseButton().hwnd())); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TfHint* hint = Open(entries);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->Watching());
    const HWND hwnd = hint->hwnd();
    // The watcher leaves a hint alone while the cursor rests on it and it is in front.
    ASSERT_TRUE(WatcherPeriodsPass(5));
    ASSERT_TRUE(IsWindowVisible(hwnd));
    c.act(*hint);
    EXPECT_TRUE(Freed(hwnd));
    EXPECT_EQ(HintShownLast(), nullptr);
  }
}

// Info pressed from the keyboard: the cursor is elsewhere, so the hint stays until the mouse has come
// over it and left, or until a key or another window closes it.
TEST_F(Hint, OpenedAwayFromTheCursorItWaitsForTheMouse) {
  Backdrop backdrop;
  SetCursorPos(20, 20);
  TfHint* hint = ShowAppHint(app, entries, 300 - 100, 250 - 60, nullptr);
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == hint->hwnd(); }));
  const HWND hwnd = hint->hwnd();
  ASSERT_TRUE(WatcherPeriodsPass(5));
  EXPECT_TRUE(IsWindow(hwnd) && IsWindowVisible(hwnd)) << "closed before the mouse came";
  SetCursorPos(300, 250);
  ASSERT_TRUE(WatcherPeriodsPass(5));
  ASSERT_TRUE(IsWindow(hwnd) && IsWindowVisible(hwnd));
  SetCursorPos(20, 20);
  EXPECT_TRUE(Freed(hwnd));
}

TEST_F(Hint, ANewerHintKeepsTheReferenceWhenTheOlderCloses) {
  TfHint* older = Open(entries);
  ASSERT_NE(older, nullptr);
  const HWND olderWindow = older->hwnd();
  TfHint* newer = Open({});
  ASSERT_NE(newer, nullptr);
  EXPECT_TRUE(Freed(olderWindow));  // no longer in front: it closes by itself
  EXPECT_EQ(HintShownLast(), newer);
  EXPECT_TRUE(IsWindowVisible(newer->hwnd()));
}

}  // namespace
}  // namespace kestrova

// The skinned controls and both windows in process, under Wine.

#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/message_loop_win.h"
#include "ui/adv_scroll_bar_win.h"
#include "ui/application_win.h"
#include "ui/bitmap_panel_win.h"
#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/message_dialog_win.h"
#include "ui/picture_win.h"
#include "ui/sform_win.h"
#include "ui/splash_win.h"
#include "ui/timer_ex_win.h"
#include "ui/transparent_image_win.h"
#include "ui/wheel_scroll_box_win.h"
#include "win/accessible_reading.h"

namespace kestrova {
namespace {

// A plain top-level window of ours, standing in for the main window.
class Host : public Window {
 public:
  // Makes a borderless popup at (30, 30), 400 x 300 unless told otherwise; WS_CLIPCHILDREN keeps
  // the host's green fill out of the areas of the child controls the tests place on it.
  explicit Host(int width = 400, int height = 300) {
    WindowSpec desc;
    desc.className = "TestHost";
    desc.style = WS_POPUP | WS_CLIPCHILDREN;
    desc.left = 30;
    desc.top = 30;
    desc.width = width;
    desc.height = height;
    CreateWindowFor(desc);
  }
  // Shows the host and makes it the foreground and active window, passes it to NoteActivated, then
  // paints it at once. The shadow, dialog and splash tests call this first because they need a
  // visible, active host behind them.
  void ShowActive() {
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    SetActiveWindow(hwnd());
    NoteActivated(hwnd());
    UpdateWindow(hwnd());
  }

 protected:
  // Returning true turns on Paint. Paint fills the whole client area with RGB(10, 200, 30), which
  // is the colour the shadow test expects to see darkened.
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override { FillSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, RGB(10, 200, 30)); }
};

// Processes messages, so timers and posted messages are handled, for as long as `done` is false
// and fewer than `ms` milliseconds have passed. The elapsed time is an unsigned difference of tick
// counts, so it stays correct when the tick count wraps. `done` is checked once more at the end,
// so a condition met during the last pass still counts.
bool WaitFor(const std::function<bool()>& done, unsigned ms = 5000) {
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return !done() && GetTickCount() - start < ms; }, 5);
  return done();
}

// The second tick throws. The timer must still reach four ticks, so an exception from the handler
// does not stop the timer.
TEST(TimerEx, TicksSurviveAFailingHandlerAndStopWhenDisabled) {
  TTimerEx timer;
  int ticks = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&] {
    ++ticks;
    if (ticks == 2) throw std::runtime_error("handler failed");
  });
  ASSERT_TRUE(WaitFor([&] { return ticks >= 4; }));
  timer.SetEnabled(false);
  const int stopped = ticks;
  // The first pass drains any WM_TIMER already queued. The 60 ms sleep covers six 10 ms intervals,
  // so a timer still running would have queued a tick for the second pass to deliver.
  ProcessMessages();
  Sleep(60);
  ProcessMessages();
  EXPECT_EQ(ticks, stopped);
}

// The timer's hidden window is destroyed behind its back. Setting the interval must create a new
// window, with a new handle, and the ticks must arrive through it.
TEST(TimerEx, ALostWindowIsReplacedWhenTheTimerRestarts) {
  TTimerEx timer;
  int ticks = 0;
  timer.SetOnTimer([&] { ++ticks; });
  HWND first = timer.WindowHandle();
  DestroyWindow(first);
  timer.SetInterval(10);
  EXPECT_NE(timer.WindowHandle(), nullptr);
  EXPECT_NE(timer.WindowHandle(), first);
  EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
}

// Whether timer 1 is set on the timer's window (asked by taking it away: no waiting on ticks).
bool TimerIsSet(TTimerEx& timer) { return KillTimer(timer.WindowHandle(), 1) != FALSE; }

// The setters run in the order enabled, interval, handler, so the last one sees the full state.
// Only the first case, which has an interval, a handler and enabled on, ends with timer 1 set.
// Each timer is destroyed at the end of its iteration.
TEST(TimerEx, NoIntervalOrNoHandlerMeansNoTimer) {
  struct Case {
    const char* what;
    unsigned interval;
    bool handler, enabled, set;
  };
  const Case cases[] = {
      {"interval, handler, enabled", 10, true, true, true},
      {"no interval", 0, true, true, false},
      {"no handler", 10, false, true, false},
      {"disabled", 10, true, false, false},
  };
  for (const Case& c : cases) {
    TTimerEx timer;
    timer.SetEnabled(c.enabled);
    timer.SetInterval(c.interval);
    if (c.handler) timer.SetOnTimer([] {});
    EXPECT_EQ(TimerIsSet(timer), c.set) << c.what;
  }
  // Taking the handler away stops a running timer.
  TTimerEx timer;
  timer.SetInterval(10);
  timer.SetOnTimer([] {});
  // Clearing the handler of a timer that already has an interval kills the timer that was set.
  timer.SetOnTimer(nullptr);
  EXPECT_FALSE(TimerIsSet(timer));
}

TEST(Pictures, ResourcesDecodeToTheirSizesAndColours) {
  struct ListCase {
    const char* name;
    int width, height, count;
  };
  // Each list is checked by the number of images it yields when cut into tiles of the given width
  // and height.
  const ListCase lists[] = {{"IL_INSTALL_BUTTONS", 88, 25, 12},
                            {"IL_INFO", 54, 24, 2},
                            {"IL_ICONS", 20, 20, 10},
                            {"IL_CHENARE", 177, 31, 2},
                            {"IL_BUTON", 116, 25, 2},
                            {"IL_NEWS_BUTTONS", 90, 24, 8},
                            {"IL_BILE", 12, 12, 2}};
  for (const ListCase& c : lists)
    EXPECT_EQ(LoadImageList(c.name, c.width, c.height).Count(), c.count) << c.name;

  const auto track = LoadPicture("SCROLL_TRACK");
  ASSERT_TRUE(track.has_value());
  // Byte 3 of a pixel is alpha. Column 0 of the track is fully transparent and column 10 is not.
  EXPECT_EQ(track->Pixel(0, 30)[3], 0);  // transparent margin
  EXPECT_GT(track->Pixel(10, 30)[3], 0);
  const auto main = LoadPicture("MAIN_BACKGROUND");
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(main->width, 821);
  EXPECT_EQ(main->height, 601);

  struct RowCase {
    const char* name;
    COLORREF fill, line;
  };
  // `fill` is sampled at row 10 and `line` at row 30, the last of the 31 rows, which is the bottom
  // line.
  const RowCase rows[] = {{"BMP_INSTALL", RGB(255, 255, 255), RGB(233, 227, 214)},
                          {"BMP_REINSTALLHOVER", RGB(226, 226, 224), RGB(208, 204, 195)},
                          {"BMP_UPDATEHOVER", RGB(226, 226, 224), RGB(208, 204, 195)}};
  for (const RowCase& c : rows) {
    UniqueBitmap bitmap = LoadRawBitmap(c.name);
    const auto pixels = ReadBitmapPixels(bitmap.get(), true);
    ASSERT_TRUE(pixels.has_value()) << c.name;
    ASSERT_EQ(pixels->width, 549);
    ASSERT_EQ(pixels->height, 31);
    const std::uint8_t* fill = pixels->Pixel(100, 10);
    const std::uint8_t* line = pixels->Pixel(100, 30);
    // Pixels are stored as blue, green, red, alpha, so the bytes are read in reverse order to
    // build a COLORREF.
    EXPECT_EQ(RGB(fill[2], fill[1], fill[0]), c.fill) << c.name;
    EXPECT_EQ(RGB(line[2], line[1], line[0]), c.line) << c.name;
  }
}

// Each name must have a "_2X" twin exactly twice as wide and twice as tall as its 1x image.
TEST(Pictures, EveryPictureIsDrawnAtTwiceTheSizeToo) {
  const char* const names[] = {"MAIN_BACKGROUND",   "IL_INSTALL_BUTTONS",
                               "IL_INFO",           "IL_ICONS",
                               "IL_CHENARE",        "IL_BUTON",
                               "IL_NEWS_BUTTONS",   "BELL",
                               "ACOPERIS",          "NEW_APP",
                               "NEWS_BADGE",        "TOP_FACEBOOK",
                               "TOP_GOOGLE",        "TOP_SETTINGS",
                               "TOP_HELP",          "TOP_CLOSE",
                               "BTN_CHECK_UPDATES", "BTN_INSTALL",
                               "SCROLL_TRACK",      "SCROLL_TRACKER",
                               "FORM_CAPTION",      "FORM_CLOSE_TAB",
                               "FORM_CLOSE",        "FORM_CLOSE_HOVER",
                               "FORM_ICON",         "DLG_CONFIRMATION",
                               "DLG_ERROR",         "DLG_INFORMATION",
                               "DLG_WARNING",       "SPLASH_BANNER",
                               "IL_BILE",           "POPUP_BACKGROUND",
                               "POPUP_ARROWS",      "POPUP_CLOSE_TAB",
                               "POPUP_CLOSE",       "HINT_BUBBLE",
                               "HINT_COMMENT",      "BMP_INSTALL",
                               "BMP_UPDATEHOVER"};
  for (const char* name : names) {
    std::optional<Image32> one = LoadPicture(name);
    // LoadPicture gives nothing for a row background, so its 1x size is read from the plain bitmap
    // resource instead.
    if (!one) {  // a row background: a bitmap file
      UniqueBitmap bitmap = LoadRawBitmap(name);
      one = ReadBitmapPixels(bitmap.get(), true);
    }
    const auto two = LoadPicture((std::string(name) + "_2X").c_str());
    ASSERT_TRUE(one.has_value()) << name;
    ASSERT_TRUE(two.has_value()) << name;
    EXPECT_EQ(two->width, 2 * one->width) << name;
    EXPECT_EQ(two->height, 2 * one->height) << name;
  }
  // The row background's bottom line, drawn 2 pixels thick.
  const auto row = LoadPicture("BMP_INSTALL_2X");
  ASSERT_TRUE(row.has_value());
  // At 2x the 31 rows become 62. Row 20 lies in the white fill (green 255), and row 61 lies in the
  // doubled bottom line, rows 60 and 61, whose green is the 227 of RGB(233, 227, 214).
  EXPECT_EQ(row->Pixel(200, 20)[1], 255);
  EXPECT_EQ(row->Pixel(200, 61)[1], 227);
  // The wizard's pages exist at 2x only, shown at their size at 96 DPI halved.
  for (const char* page : {"W1", "W2", "W3", "W4"}) {
    EXPECT_FALSE(LoadPicture(page).has_value()) << page;
    const ScalablePicture picture = LoadScaledPicture(page);
    EXPECT_EQ(picture.Width(), 763) << page;
    EXPECT_EQ(picture.ForDpi(96).height, 598) << page;
  }
}

// What `window` paints, as asked to paint into a bitmap of w x h.
Image32 Printed(HWND window, int w, int h) {
  // Builds a DIB of w x h, selects it into a memory DC and asks the window, through
  // WM_PRINTCLIENT, to paint its client area there. The selection is undone when the inner scope
  // ends, before the pixels are read. If the read fails, an empty image comes back, which callers
  // check with Empty().
  Image32 blank(w, h);
  UniqueBitmap target = CreateDib(blank, false);
  UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  {
    SelectScope select(dc.get(), target.get());
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
  }
  return ReadBitmapPixels(target.get(), true).value_or(Image32());
}

// A 10 x 10 picture: all blue at 1x; at 2x green with a one pixel red column at x = 7, a detail that
// only the 2x drawing has.
ScalablePicture TwoDrawings() {
  // The factory is called with the scale wanted and draws 10·scale pixels per side, so the 1x and
  // 2x drawings differ in content as well as size.
  return ScalablePicture(std::make_shared<PictureDrawings>([](int scale) -> std::optional<Image32> {
    Image32 image(10 * scale, 10 * scale);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        std::uint8_t* p = image.Pixel(x, y);
        if (scale == 1)
          p[0] = 255;
        else if (x == 7)
          p[2] = 255;
        else
          p[1] = 255;
        p[3] = 255;
      }
    }
    return image;
  }));
}

// The side is 10·dpi/96. At 144 DPI the 20-pixel 2x drawing shrinks to 15, so its column 7 lands
// at 7 × 0.75 = 5.25 and covers three quarters of pixel 5. At 192 DPI it stays at 7. At 96 DPI the
// 1x drawing is used, so pixel 3 must be plain blue.
TEST(Pictures, ControlsDrawTheDrawingForTheirDpiAtItsScaledSize) {
  const struct {
    int dpi;
    int size;          // the picture's side in pixels
    int detail;        // where the red column lands
    bool detailShown;  // the 2x drawing's detail is there
  } cases[] = {{96, 10, 3, false}, {144, 15, 5, true}, {192, 20, 7, true}};
  Host host;
  host.ShowActive();
  const ScalablePicture picture = TwoDrawings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    // Each case starts at the base DPI, so the controls are made at their 1x size. The ApplyDpi
    // further down then rescales them, as a move to another screen would.
    host.ApplyDpi(kBaseDpi);
    TTransparentImage image;
    ASSERT_TRUE(image.Create(host.hwnd(), 0, 0, 40, 40));
    image.SetPicture(picture);

    TImageButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 50, 0, 40, 40));
    button.SetFaces(picture, picture);

    // The list's tiles are 10 x 10, the picture's 1x size, and the panel shows tile 0.
    ImageList list(10, 10);
    list.Add(picture);
    TBitmapPanel panel;
    ASSERT_TRUE(panel.Create(host.hwnd(), 100, 0, 10, 10));
    panel.SetImageList(&list);
    panel.SetImageIndex(0);

    // The scroll bar's track cut from the picture (heads of 3 at 96 DPI): its body shows the column.
    TAdvScrollBar bar;
    ASSERT_TRUE(bar.Create(host.hwnd(), 150, 0, 10, 40));
    bar.SetBackdrop(host.hwnd());
    bar.SetScrollBarBitmap(picture);
    bar.SetTrackerBitmap(picture);
    bar.SetScrollBarHead(3);
    bar.SetTrackerHead(3);
    host.ApplyDpi(c.dpi);  // as a move to a screen of that DPI
    EXPECT_EQ(image.ClientWidth(), c.size);  // sized to the picture at the DPI
    EXPECT_EQ(image.ClientHeight(), c.size);

    for (HWND shown : {image.hwnd(), button.hwnd(), panel.hwnd(), bar.hwnd()}) {
      const Image32 printed = Printed(shown, 40, 40);
      ASSERT_FALSE(printed.Empty());
      if (shown == bar.hwnd()) {
        EXPECT_TRUE(bar.HasPieces()) << "the bar drew no pieces";
      }
      // Both samples are taken on the middle row. `plain` is two pixels right of the detail, where
      // the 2x drawing is green.
      const std::uint8_t* detail = printed.Pixel(c.detail, c.size / 2);
      const std::uint8_t* plain = printed.Pixel(c.detail + 2, c.size / 2);
      if (c.detailShown) {
        EXPECT_GT(detail[2], 150);  // red (three quarters of the pixel at 150 %)
        EXPECT_EQ(plain[1], 255);   // green beside it: the 2x drawing
      } else {
        EXPECT_EQ(detail[0], 255);  // the 1x drawing, blue
        EXPECT_EQ(detail[2], 0);
      }
      // Nothing of the picture past its scaled size.
      if (shown != panel.hwnd()) {
        const std::uint8_t* past = printed.Pixel(c.size + 1, c.size / 2);
        // The pixel one past the scaled side must be neither the full green nor the full blue of
        // the picture.
        EXPECT_FALSE(past[1] == 255 || past[0] == 255) << "drawn past its size";
      }
    }
  }
}

// IL_CHENARE cut at 177 x 31 holds 2 images, so index 1 is the last valid one. Index 2 must throw
// out_of_range with that exact message and leave the index at 1.
TEST(BitmapPanel, IndexBeyondTheListIsRefused) {
  Host host;
  ImageList list = LoadImageList("IL_CHENARE", 177, 31);
  TBitmapPanel panel;
  ASSERT_TRUE(panel.Create(host.hwnd(), 0, 0, 146, 31));
  panel.SetImageList(&list);
  panel.SetImageIndex(1);
  EXPECT_EQ(panel.ImageIndex(), 1);
  try {
    panel.SetImageIndex(2);
    FAIL() << "index 2 of a list of 2 was accepted";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Invalid image index");
  }
  EXPECT_EQ(panel.ImageIndex(), 1);
}

TEST(SkinnedForm, TopBandDragsTheForm) {
  TFDialog dialog;
  ASSERT_TRUE(dialog.Create("Hello", kDialogInformation, kButtonOk));
  RECT r{};
  GetWindowRect(dialog.hwnd(), &r);
  // Hit-tests a point 60 pixels in from the window's left edge and `dy` pixels below its top, in
  // screen coordinates as WM_NCHITTEST expects.
  auto hit = [&](int dy) {
    return SendMessageA(dialog.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 60, r.top + dy));
  };
  // Points 40 and 49 pixels down drag the dialog like a caption; a point 60 pixels down is
  // ordinary client area.
  EXPECT_EQ(hit(40), HTCAPTION);
  EXPECT_EQ(hit(49), HTCAPTION);
  EXPECT_EQ(hit(60), HTCLIENT);
}

// After skinning, both buttons take the default face size of 116 x 25. The anchored button keeps
// its right edge at 200 + 80 = 280 and its bottom at 100 + 20 = 120, so its left edge moves to 164
// and its top to 95. The free button keeps its left and top edges.
TEST(SkinnedForm, ButtonsWithoutFacesTakeTheDefaultsAndKeepAnchoredEdges) {
  TsForm form;
  ASSERT_TRUE(form.CreateForm("TestSForm", "Test", 400, 200));
  TImageButton anchored, free;
  anchored.Create(form.hwnd(), 200, 100, 80, 20, "Yes");
  anchored.anchorRight = anchored.anchorBottom = true;
  free.Create(form.hwnd(), 20, 30, 80, 20, "No");
  SkinFormButtons(form.hwnd(), DefaultButtonFaces());
  const RECT a = anchored.BoundsInParent();
  EXPECT_EQ(a.right, 280);
  EXPECT_EQ(a.bottom, 120);
  EXPECT_EQ(a.right - a.left, 116);
  EXPECT_EQ(a.bottom - a.top, 25);
  const RECT f = free.BoundsInParent();
  EXPECT_EQ(f.left, 20);
  EXPECT_EQ(f.top, 30);
  EXPECT_EQ(f.right - f.left, 116);
  EXPECT_TRUE(anchored.HasNormalFace());
}

// ShowShadow returns an overlay only when the last active window is both visible and disabled. The
// overlay has the host's exact rectangle and is disabled itself.
TEST(Shadow, CoversOnlyAVisibleDisabledLastActiveWindow) {
  Host host;
  host.ShowActive();
  EXPECT_EQ(ShowShadow(), nullptr);  // enabled
  EnableWindow(host.hwnd(), FALSE);
  auto shadow = ShowShadow();
  ASSERT_NE(shadow, nullptr);
  RECT covered{}, overlay{};
  GetWindowRect(host.hwnd(), &covered);
  GetWindowRect(shadow->hwnd(), &overlay);
  EXPECT_TRUE(EqualRect(&covered, &overlay));
  EXPECT_FALSE(IsWindowEnabled(shadow->hwnd()));
  // The host's green RGB(10, 200, 30) as under a black layer of opacity 60.
  UpdateWindow(shadow->hwnd());
  {
    WindowDc dc(shadow->hwnd());
    // A black layer of opacity 60 leaves 255 − 60 = 195 parts in 255 of each channel. Green 200
    // becomes 200 × 195 / 255 = 152, red 10 becomes 7 and blue 30 becomes 22, all rounded down as
    // in the integer expression.
    EXPECT_EQ(GetPixel(dc.get(), 50, 50), RGB(10 * 195 / 255, 200 * 195 / 255, 30 * 195 / 255));
  }
  // The overlay is destroyed before the host is hidden. The host is enabled again at the end so
  // later tests find it usable.
  shadow.reset();
  ShowWindow(host.hwnd(), SW_HIDE);
  EXPECT_EQ(ShowShadow(), nullptr);  // disabled but not visible
  EnableWindow(host.hwnd(), TRUE);
}

// Runs MessageDialog and, once it is up, lets `act` work on it; answers the dialog's answer.
int AnswerOf(const std::string& text, int kind, int buttons, const std::function<void(TFDialog&)>& act,
             bool* hadOverlay = nullptr) {
  // MessageDialog runs its own modal loop, and this timer ticks inside that loop every 20 ms. On
  // each tick it looks for the dialog by class and goes ahead only once the window is visible and
  // is one of our objects.
  TTimerEx watch;
  watch.SetInterval(20);
  watch.SetOnTimer([&] {
    HWND hwnd = FindWindowA("TFDialog", nullptr);
    auto* dialog = dynamic_cast<TFDialog*>(Window::FromHandle(hwnd));
    if (!dialog || !IsWindowVisible(hwnd)) return;
    // The timer is disabled before `act` runs, so `act` runs once even if it pumps messages or
    // takes longer than one interval.
    watch.SetEnabled(false);
    if (hadOverlay) *hadOverlay = dialog->HasOverlay();
    act(*dialog);
  });
  return MessageDialog(text, kind, buttons);
}

void Click(TImageButton& button) {
  // Sends a press and a release at (5, 5) in the button's client area, synchronously, as a mouse
  // click would arrive.
  SendMessageA(button.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

TEST(MessageDialog, AnswersOfButtonsAndOfTheFrameButton) {
  struct Case {
    int buttons;
    // Cases 2 and 3 close the dialog without a button: through the skinned close button, or
    // through the system close command that Alt+F4 produces.
    int which;  // 0 first button, 1 second, 2 the frame's close button, 3 Alt+F4
    int answer;
  };
  // Closing through the frame gives No when the dialog has Yes and No, and gives Cancel when it
  // has only Ok.
  const Case cases[] = {
      {kButtonYes | kButtonNo, 0, kAnswerYes},
      {kButtonYes | kButtonNo, 1, kAnswerNo},
      {kButtonYes | kButtonNo, 2, kAnswerNo},
      {kButtonYes | kButtonNo, 3, kAnswerNo},
      {kButtonOk, 0, kAnswerOk},
      {kButtonOk, 2, kAnswerCancel},
  };
  for (const Case& c : cases) {
    const int answer = AnswerOf("Question?", kDialogConfirmation, c.buttons, [&](TFDialog& d) {
      if (c.which == 0) Click(d.OkButton());
      if (c.which == 1) Click(d.CancelButton());
      if (c.which == 2) Click(d.CloseButton());
      if (c.which == 3) PostMessageA(d.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(answer, c.answer) << c.buttons << " " << c.which;
  }
}

TEST(MessageDialog, ButtonSetsCaptionsAndPlaces) {
  std::string first, second;
  bool secondVisible = true;
  RECT okRect{}, cancelRect{}, client{};
  // Records captions, visibility and places while the dialog is up, then clicks the first button
  // to end the modal loop.
  auto inspect = [&](TFDialog& d) {
    first = d.OkButton().Caption();
    second = d.CancelButton().Caption();
    secondVisible = IsWindowVisible(d.CancelButton().hwnd()) != FALSE;
    okRect = d.OkButton().BoundsInParent();
    cancelRect = d.CancelButton().BoundsInParent();
    GetClientRect(d.hwnd(), &client);
    Click(d.OkButton());
  };
  AnswerOf("Short.", kDialogInformation, kButtonOk, inspect);
  EXPECT_EQ(first, "Ok");
  EXPECT_FALSE(secondVisible);
  // An Ok-only dialog hides the second button and puts Ok 16 pixels from the right edge, in a
  // client area 400 wide and at least 130 tall.
  EXPECT_EQ(okRect.right, client.right - 16);  // the right-hand place
  EXPECT_EQ(client.right, 400);                // the minimum width
  EXPECT_GE(client.bottom, 130);

  AnswerOf("Short.", kDialogConfirmation, kButtonYes | kButtonNo, inspect);
  EXPECT_EQ(first, "Yes");
  EXPECT_EQ(second, "No");
  EXPECT_TRUE(secondVisible);
  EXPECT_LT(okRect.right, cancelRect.left);
}

TEST(MessageDialog, LongMessageWrapsAtHalfTheScreen) {
  std::string text;
  // The text is 40 × "applications " = 520 characters, far wider than half of any screen, so it
  // has to wrap.
  for (int i = 0; i < 40; ++i) text += "applications ";
  RECT client{}, message{};
  AnswerOf(text, kDialogInformation, kButtonOk, [&](TFDialog& d) {
    GetClientRect(d.hwnd(), &client);
    message = d.MessageRect();
    Click(d.OkButton());
  });
  const int half = GetSystemMetrics(SM_CXSCREEN) / 2;
  EXPECT_EQ(message.right - message.left, half);
  // The client width is the message width plus 83 to its left and 20 to its right. On a 1024-pixel
  // screen that is 512 + 103 = 615.
  EXPECT_EQ(client.right, 83 + half + 20);
  EXPECT_GT(message.bottom - message.top, 30);  // several lines
}

// Keys as the focused window gets them through the dialog's message loop, one after another: each is
// posted at a timer tick, and a timer message comes only once the queue holds nothing else, so a key
// is handled (the focus moved) before the next is posted. `then` runs after the last.
class KeyPresses {
 public:
  // Each tick posts the next key to whichever window has the focus at that moment. The tick after
  // the last key disables the timer and runs `then`.
  KeyPresses(std::vector<WPARAM> keys, std::function<void()> then)
      : keys_(std::move(keys)), then_(std::move(then)) {
    timer_.SetInterval(20);
    timer_.SetOnTimer([this] {
      if (next_ < keys_.size()) {
        PostMessageA(GetFocus(), WM_KEYDOWN, keys_[next_++], 0);
        return;
      }
      timer_.SetEnabled(false);
      if (then_) then_();
    });
  }

 private:
  std::vector<WPARAM> keys_;
  std::function<void()> then_;
  std::size_t next_ = 0;
  // Declared last, so it is destroyed first, before the keys and the callback that its handler
  // uses.
  TTimerEx timer_;
};

TEST(MessageDialog, AnswersFromTheKeyboard) {
  struct Case {
    int buttons;
    std::vector<WPARAM> keys;
    int answer;
  };
  // Return and Space press the focused button, which is the first one at the start. Tab and the
  // arrow keys move the focus between the buttons. Escape gives No, or Cancel for an Ok-only
  // dialog.
  const Case cases[] = {
      {kButtonYes | kButtonNo, {VK_RETURN}, kAnswerYes},
      {kButtonYes | kButtonNo, {VK_SPACE}, kAnswerYes},
      {kButtonYes | kButtonNo, {VK_TAB, VK_RETURN}, kAnswerNo},
      {kButtonYes | kButtonNo, {VK_RIGHT, VK_LEFT, VK_SPACE}, kAnswerYes},
      {kButtonYes | kButtonNo, {VK_ESCAPE}, kAnswerNo},
      {kButtonOk, {VK_TAB, VK_RETURN}, kAnswerOk},  // the hidden second button never takes the focus
      {kButtonOk, {VK_ESCAPE}, kAnswerCancel},
  };
  for (const Case& c : cases) {
    // Declared outside the callback so the key sequence outlives it and keeps going through the
    // dialog's loop until the dialog closes.
    std::unique_ptr<KeyPresses> keys;
    const int answer = AnswerOf("Question?", kDialogConfirmation, c.buttons,
                                [&](TFDialog&) { keys = std::make_unique<KeyPresses>(c.keys, nullptr); });
    EXPECT_EQ(answer, c.answer) << c.buttons << " " << c.keys.front() << " (" << c.keys.size() << " keys)";
  }
}

// With keyboard cues off, the first button has the focus but draws no focus frame until a key is
// used. With cues always on, the frame shows from the start. After Tab, only the second button
// shows it.
TEST(MessageDialog, OpensOnTheFirstButtonAndShowsTheFocusOnceKeysAreUsed) {
  BOOL userSetting = FALSE;
  // Saved so the setting can be put back after both runs.
  SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &userSetting, 0);
  for (const BOOL alwaysCues : {FALSE, TRUE}) {
    // Changed for this session only.
    SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(alwaysCues)), 0);
    bool focusedAtStart = false, cueAtStart = false, focusedAfterTab = false, cueAfterTab = false;
    std::unique_ptr<KeyPresses> keys;
    AnswerOf("Question?", kDialogConfirmation, kButtonYes | kButtonNo, [&](TFDialog& d) {
      focusedAtStart = GetFocus() == d.OkButton().hwnd();
      cueAtStart = d.OkButton().ShowsFocusCue();
      keys = std::make_unique<KeyPresses>(std::vector<WPARAM>{VK_TAB}, [&] {
        focusedAfterTab = GetFocus() == d.CancelButton().hwnd();
        cueAfterTab = d.CancelButton().ShowsFocusCue() && !d.OkButton().ShowsFocusCue();
        Click(d.OkButton());
      });
    });
    EXPECT_TRUE(focusedAtStart);
    EXPECT_EQ(cueAtStart, alwaysCues != FALSE);  // otherwise opened with the mouse in mind: no dotted frame
    EXPECT_TRUE(focusedAfterTab);
    EXPECT_TRUE(cueAfterTab);
  }
  SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(userSetting)), 0);
}

// Returns the client-area accessibility object with a reference the caller must Release. Returns
// nullptr for any result other than S_OK.
IAccessible* ClientObjectOf(HWND hwnd) {
  IAccessible* object = nullptr;
  if (AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                 reinterpret_cast<void**>(&object)) != S_OK)
    return nullptr;
  return object;
}

// Reads the dialog through the accessibility interface the way a screen reader would: its role,
// name, description and location, the close button's name, and the No button's role, name and
// default action. Pressing No through that action has to produce the No answer.
TEST(MessageDialog, ScreenReadersReadTheMessageAndPressTheButtons) {
  std::string name, description, buttonName, action, closeName;
  long role = 0, buttonRole = 0;
  RECT located{}, window{};
  const int answer = AnswerOf("Do you want to install all available updates?", kDialogConfirmation,
                              kButtonYes | kButtonNo, [&](TFDialog& d) {
    IAccessible* dialog = ClientObjectOf(d.hwnd());
    IAccessible* no = ClientObjectOf(d.CancelButton().hwnd());
    // Without the objects the test records a failure and clicks Ok, so the modal dialog still
    // closes instead of waiting forever.
    if (!dialog || !no) {
      ADD_FAILURE() << "no screen-reader object";
      Click(d.OkButton());
      return;
    }
    VARIANT value;
    if (dialog->get_accRole(Child(CHILDID_SELF), &value) == S_OK) role = value.lVal;
    BSTR text = nullptr;
    if (dialog->get_accName(Child(CHILDID_SELF), &text) == S_OK) name = FromBstr(text);
    if (dialog->get_accDescription(Child(CHILDID_SELF), &text) == S_OK) description = FromBstr(text);
    long left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(dialog->accLocation(&left, &top, &width, &height, Child(CHILDID_SELF)), S_OK);
    located = RECT{left, top, left + width, top + height};
    GetWindowRect(d.hwnd(), &window);
    dialog->Release();

    if (IAccessible* close = ClientObjectOf(d.CloseButton().hwnd())) {
      if (close->get_accName(Child(CHILDID_SELF), &text) == S_OK) closeName = FromBstr(text);
      close->Release();
    }
    if (no->get_accRole(Child(CHILDID_SELF), &value) == S_OK) buttonRole = value.lVal;
    if (no->get_accName(Child(CHILDID_SELF), &text) == S_OK) buttonName = FromBstr(text);
    if (no->get_accDefaultAction(Child(CHILDID_SELF), &text) == S_OK) action = FromBstr(text);
    // Pressed once the reader's call has returned.
    if (no->accDoDefaultAction(Child(CHILDID_SELF)) != S_OK) Click(d.OkButton());
    no->Release();
  });
  EXPECT_EQ(role, ROLE_SYSTEM_DIALOG);
  EXPECT_EQ(name, "Kestrova Updater");
  EXPECT_EQ(description, "Do you want to install all available updates?");
  EXPECT_EQ(located.left, window.left);  // the rest comes from the system's object of the window
  EXPECT_EQ(located.bottom, window.bottom);
  EXPECT_EQ(buttonRole, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(buttonName, "No");
  EXPECT_EQ(closeName, "Close");  // a picture button is named for readers
  EXPECT_EQ(action, "Press");
  EXPECT_EQ(answer, kAnswerNo);
}

// While the host is visible and disabled behind the dialog, the dialog has an overlay, and the
// host is enabled again once the dialog is answered. With the host hidden, the dialog has no
// overlay.
TEST(MessageDialog, DarkensTheDisabledWindowBehindIt) {
  Host host;
  host.ShowActive();
  bool overlay = false;
  AnswerOf(
      "Over the host", kDialogInformation, kButtonOk, [](TFDialog& d) { Click(d.OkButton()); }, &overlay);
  EXPECT_TRUE(overlay);
  EXPECT_TRUE(IsWindowEnabled(host.hwnd()));  // enabled again afterwards
  ShowWindow(host.hwnd(), SW_HIDE);
  AnswerOf(
      "Alone", kDialogInformation, kButtonOk, [](TFDialog& d) { Click(d.OkButton()); }, &overlay);
  EXPECT_FALSE(overlay);
}

// Neither WM_CLOSE nor the system close command hides the splash. Its marquee keeps moving while
// messages are processed, and hiding it re-enables the main window and removes its overlay.
TEST(Splash, CannotBeClosedWhileShownAndHideEnablesTheMainWindow) {
  Host host;
  host.ShowActive();
  SetMainWindow(host.hwnd());
  EnableWindow(host.hwnd(), FALSE);
  ShowSplash("Please wait...");
  TfSplash& splash = Splash();
  EXPECT_NE(splash.OverlayHandle(), nullptr);
  SendMessageA(splash.hwnd(), WM_CLOSE, 0, 0);
  SendMessageA(splash.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindowVisible(splash.hwnd()));
  // The marquee advances only while messages are processed, so it is awaited through WaitFor
  // rather than a sleep.
  ASSERT_TRUE(WaitFor([&] { return splash.MarqueePosition() >= 3; }));
  HideSplash();
  EXPECT_FALSE(IsWindowVisible(splash.hwnd()));
  EXPECT_TRUE(IsWindowEnabled(host.hwnd()));
  EXPECT_EQ(splash.OverlayHandle(), nullptr);
  // The main window is enabled before the splash goes, so the activation returns to it and the next
  // dialog darkens it again.
  EXPECT_EQ(GetActiveWindow(), host.hwnd());
  EXPECT_EQ(LastActivePopup(), host.hwnd());
  // The main window is reset so later tests do not use this host once it is gone.
  SetMainWindow(nullptr);
}

// Builds twenty 31-pixel rows, 620 pixels of content, in a box 155 pixels tall, with a bar whose
// small change is one row. The rows are placed inside a BeginRowsUpdate/EndRowsUpdate pair, and
// the scroll range is worked out from the content height before the update ends.
class RowsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.ShowActive();
    ASSERT_TRUE(box_.Create(host_.hwnd(), 10, 10, 200, 155));
    ASSERT_TRUE(bar_.Create(host_.hwnd(), 215, 10, 20, 155));
    bar_.Model().SetSmallChange(31);
    bar_.SetScrollBox(&box_);
    TWheelScrollObject& coupling = bar_.Coupling();
    BeginRowsUpdate(box_);
    coupling.state.contentHeight = 0;
    for (auto& row : rows_) {
      row.Create(box_.hwnd(), 0, coupling.state.contentHeight, 200, 31);
      coupling.state.contentHeight += 31;
    }
    UpdateScrollRange(coupling);
    EndRowsUpdate(box_);
  }
  int FirstRowTop() { return rows_[0].BoundsInParent().top; }

  Host host_;
  TWheelTeScrollBox box_;
  TAdvScrollBar bar_;
  TBitmapPanel rows_[20];
};

TEST_F(RowsFixture, WheelOverTheBoxScrollsRowsByWholeSteps) {
  EXPECT_TRUE(bar_.Visible());
  // The bar's maximum equals the content height of 20 × 31 = 620.
  EXPECT_EQ(bar_.Model().Max(), 620);
  RECT r{};
  GetWindowRect(box_.hwnd(), &r);
  const LPARAM inside = MAKELPARAM(r.left + 20, r.top + 20);
  // A delta of −120 is one wheel notch toward the user. It moves the rows by 93 pixels, three
  // small changes of 31, and the first row's top follows to −93.
  SendMessageA(box_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), inside);
  EXPECT_EQ(bar_.Position(), 93);
  EXPECT_EQ(FirstRowTop(), -93);
  SendMessageA(box_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), inside);
  EXPECT_EQ(bar_.Position(), 0);
  EXPECT_EQ(FirstRowTop(), 0);
  // A point outside the box moves nothing.
  SendMessageA(box_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
               MAKELPARAM(r.right + 50, r.top));
  EXPECT_EQ(bar_.Position(), 0);
}

// A wheel message taken from the queue while the cursor is at `x`, `y` on the screen.
MSG WheelMessage(int x, int y, int delta) {
  // The cursor is moved as well as the message's point set, so both place the wheel at the same
  // spot.
  SetCursorPos(x, y);
  MSG msg{};
  msg.message = WM_MOUSEWHEEL;
  msg.wParam = MAKEWPARAM(0, static_cast<WORD>(delta));
  msg.lParam = MAKELPARAM(x, y);
  return msg;
}

TEST_F(RowsFixture, WheelIsRoutedToTheBoxUnderTheCursorInTheForegroundWindow) {
  host_.ShowActive();
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == host_.hwnd(); }));
  RECT r{};
  GetWindowRect(box_.hwnd(), &r);
  // RouteMouseWheel answers true when it hands the message to a box under the point. Beside the
  // box it answers false and the position stays where it was.
  EXPECT_TRUE(RouteMouseWheel(WheelMessage(r.left + 20, r.top + 20, -120)));
  EXPECT_EQ(bar_.Position(), 93);
  EXPECT_FALSE(RouteMouseWheel(WheelMessage(r.right + 50, r.top + 20, -120)));  // beside the box
  EXPECT_EQ(bar_.Position(), 93);
}

// A class registered under one of our names by another module of this process: its windows' user
// data is no object of ours.
TEST_F(RowsFixture, AClassOfAnotherModuleUnderOurNameIsNotOurs) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA("kernel32.dll");
  wc.lpszClassName = "TWheelTeScrollBox";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND foreign = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, host_.hwnd(),
                                 nullptr, wc.hInstance, nullptr);
  ASSERT_NE(foreign, nullptr);
  // Confirms the class really belongs to the other module before the lookups are tested.
  ASSERT_EQ(reinterpret_cast<HINSTANCE>(GetClassLongPtrA(foreign, GCLP_HMODULE)), wc.hInstance);
  int notAWindow = 0;
  SetWindowLongPtrA(foreign, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&notAWindow));
  ASSERT_EQ(Window::FromHandle(foreign), nullptr);  // else the cast below would read that pointer
  EXPECT_EQ(TWheelTeScrollBox::FromWindow(foreign), nullptr);
  EXPECT_EQ(TWheelTeScrollBox::FromWindow(box_.hwnd()), &box_);
  DestroyWindow(foreign);
  // Unregisters the class so later windows of this name come from our own class again.
  UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

// Another process showing our controls: the gallery, which sits beside this program.
class OtherProcessGallery {
 public:
  // Starts the gallery from this test's own folder with the arguments "NUL controls". The thread
  // handle is closed at once and only the process handle is kept. If the start fails, the zeroed
  // process information makes the destructor return early.
  OtherProcessGallery() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    folder.resize(folder.rfind('\\') + 1);
    std::string command = "\"" + folder + "kestrova_gallery.exe\" NUL controls";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_))
      CloseHandle(process_.hThread);
  }
  ~OtherProcessGallery() {
    if (!process_.hProcess) return;
    // Asks the gallery's window to close, waits up to 20 seconds and terminates the process if it
    // has not ended.
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 20'000) != WAIT_OBJECT_0)
      TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
  }
  OtherProcessGallery(const OtherProcessGallery&) = delete;
  OtherProcessGallery& operator=(const OtherProcessGallery&) = delete;

  // Its window once shown, or none.
  HWND WaitForWindow() {
    // Scans every top-level TfGallery window and keeps the visible one that belongs to the started
    // process, for up to 30 seconds.
    WaitFor(
        [&] {
          for (HWND w = FindWindowA("TfGallery", nullptr); w;
               w = FindWindowExA(nullptr, w, "TfGallery", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == process_.dwProcessId && IsWindowVisible(w)) window_ = w;
          }
          return window_ != nullptr;
        },
        30'000);
    return window_;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// The wheel routing walks the children of whatever window is in the foreground. Those of another
// process running our controls have our class names (and, for another copy of this program, our module
// handle and procedure), but their user data points into that process.
TEST_F(RowsFixture, WindowsOfAnotherProcessAreNotOurs) {
  OtherProcessGallery gallery;
  HWND top = gallery.WaitForWindow();
  ASSERT_NE(top, nullptr);
  HWND foreignBox = FindWindowExA(top, nullptr, "TWheelTeScrollBox", nullptr);
  ASSERT_NE(foreignBox, nullptr);
  EXPECT_EQ(Window::FromHandle(top), nullptr);
  ASSERT_EQ(Window::FromHandle(foreignBox), nullptr);  // else the routing below would use that pointer

  // Brings the gallery to the foreground, since routing looks only at the foreground window. Its
  // box under the cursor must be refused and our own bar must stay at 0.
  SetForegroundWindow(top);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == top; }));
  RECT r{};
  GetWindowRect(foreignBox, &r);
  EXPECT_FALSE(RouteMouseWheel(WheelMessage(r.left + 20, r.top + 20, -120)));
  EXPECT_EQ(bar_.Position(), 0);
}

TEST_F(RowsFixture, PastTheEndTheContentStopsAtItsLastRow) {
  // The position is clamped to the content height minus the box height, 620 − 155 = 465, so the
  // last row ends at the box's bottom.
  bar_.SetPosition(10000);
  EXPECT_EQ(bar_.Position(), 620 - 155);
  EXPECT_EQ(FirstRowTop(), -(620 - 155));
}

TEST_F(RowsFixture, ContentThatFitsHidesTheBar) {
  // Content 150 pixels tall fits in the 155-pixel box, so recomputing the range hides the bar.
  bar_.Coupling().state.contentHeight = 150;
  UpdateScrollRange(bar_.Coupling());
  EXPECT_FALSE(bar_.Visible());
}

}  // namespace
}  // namespace kestrova

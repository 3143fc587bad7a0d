// Every window at the DPI of the prefix it runs in: as a plain test at 96, and through tests/win/with_dpi
// at 144 and 192 (KESTROVA_TEST_DPI names it). Each window is its 96-DPI size scaled, its controls sit at
// their scaled places with scaled fonts, and a window told of another DPI (WM_DPICHANGED, as when it moves
// to a screen of another scaling) lays itself out again for it.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "foundation/message_loop_win.h"
#include "localisation/localisation_win.h"
#include "ui/dialog_layout.h"
#include "ui/dpi_scale_win.h"
#include "ui/gdi_win.h"
#include "ui/language_form_win.h"
#include "ui/message_dialog_win.h"
#include "ui/picture_win.h"
#include "ui/pixels.h"
#include "ui/splash_win.h"
#include "ui/wizard_win.h"
#include "views/hint_win.h"
#include "views/ignore_dialog_win.h"
#include "views/main_window_win.h"
#include "views/popup_win.h"
#include "views/row_model.h"
#include "views/settings_win.h"
#include "views/suggest_apps_win.h"
#include "win/views/screen_capture_win.h"
#include "win/views/view_fixtures.h"

namespace kestrova {
namespace {

int PrefixDpi() {
  const char* dpi = std::getenv("KESTROVA_TEST_DPI");
  return dpi ? std::atoi(dpi) : kBaseDpi;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
         " x " + std::to_string(r.bottom - r.top);
}

// Within a pixel of `design` scaled to `dpi`, on every edge.
void ExpectPlaced(const RECT& actual, const DesignRect& design, int dpi, const std::string& what) {
  const DesignRect s = Scaled(design, dpi);
  const RECT expected{s.left, s.top, s.left + s.width, s.top + s.height};
  EXPECT_TRUE(std::abs(actual.left - expected.left) <= 1 && std::abs(actual.top - expected.top) <= 1 &&
              std::abs(actual.right - expected.right) <= 1 && std::abs(actual.bottom - expected.bottom) <= 1)
      << what << " at " << dpi << " DPI: " << Describe(actual) << ", expected " << Describe(expected);
}

RECT InParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT Client(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

int FontHeight(HFONT font) {
  LOGFONTA info{};
  GetObjectA(font, sizeof info, &info);
  return info.lfHeight;
}

// Sends what Windows sends when the window moves to a screen of `dpi`: the new DPI and the suggested
// rectangle (its place kept, its size scaled).
void SendDpiChange(HWND window, int designWidth, int designHeight, int dpi) {
  RECT suggested{};
  GetWindowRect(window, &suggested);
  suggested.right = suggested.left + Scaled(designWidth, dpi);
  suggested.bottom = suggested.top + Scaled(designHeight, dpi);
  SendMessageA(window, kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

LRESULT HitTest(HWND window, int x, int y) {
  RECT r{};
  GetWindowRect(window, &r);
  return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
}

// What `window` paints, asked to paint into a bitmap of its client size (as a backdrop capture asks).
Image32 Printed(HWND window) {
  const RECT client = Client(window);
  UniqueBitmap target = CreateDib(Image32(client.right, client.bottom), false);
  UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  {
    SelectScope select(dc.get(), target.get());
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
  }
  return ReadBitmapPixels(target.get(), true).value_or(Image32());
}

// The drawing of picture `name` at `scale` (1 or 2) resampled to w x h.
Image32 Drawing(const char* name, int scale, int w, int h) {
  const auto drawing = LoadPicture(scale == 2 ? (std::string(name) + "_2X").c_str() : name);
  return drawing ? Resampled(*drawing, w, h) : Image32();
}

// How many pixels of `area` (in `expected`) are opaque in `expected` and more than a rounding away from
// it in `shown`, where `expected` lies at (x, y); pixels off `shown` count as differing.
int Differing(const Image32& shown, int x, int y, const Image32& expected, const RECT& area) {
  int differing = 0;
  for (int row = area.top; row < area.bottom; ++row) {
    for (int col = area.left; col < area.right; ++col) {
      const std::uint8_t* want = expected.Pixel(col, row);
      if (want[3] != 255) continue;
      const int sx = x + col, sy = y + row;
      if (sx < 0 || sy < 0 || sx >= shown.width || sy >= shown.height) {
        ++differing;
        continue;
      }
      const std::uint8_t* got = shown.Pixel(sx, sy);
      for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - want[c]) > 3) {
          ++differing;
          break;
        }
      }
    }
  }
  return differing;
}

class DpiLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareLocalisation();
    Catalogue().groups = {test::Group(kGroupShowAll, "Show all"), test::Group("5", "Browsers")};
    auto app = std::make_shared<TOneApp>();
    app->id = "101";
    app->name = "Larchfield Browser";
    app->groupId = "5";
    app->catalogueVersion = "48.0.2";
    Catalogue().apps = {app};
    ASSERT_TRUE(main_.Create(MainWindowHooks{}));
    main_.LoadGroupsAndApps();
    connections_.ignoredUpdates = [] { return std::vector<IgnoredEntry>{}; };
    connections_.languages = [] { return std::vector<SettingsConnections::Language>{{"English", 9}}; };
    connections_.currentLocaleId = [] { return 9; };
  }
  void TearDown() override {
    Catalogue().apps.clear();
    Catalogue().groups.clear();
  }

  // The main window's controls at `dpi`: the lists, the search field and its font, the install button,
  // the rows' height and scroll step, and the strip that drags the window.
  void ExpectMainWindowAt(int dpi) {
    EXPECT_EQ(main_.Dpi(), dpi);
    ExpectPlaced(Client(main_.hwnd()), {0, 0, kMainWidth, kMainHeight}, dpi, "main window");
    ExpectPlaced(InParent(main_.Rows().hwnd()), {197, 126, 588, 403}, dpi, "rows list");
    ExpectPlaced(InParent(main_.GroupsList().hwnd()), {10, 126, 146, 462}, dpi, "groups list");
    ExpectPlaced(InParent(main_.SearchHandle()), {236, 566, 245, 18}, dpi, "search field");
    ExpectPlaced(InParent(main_.InstallButton().hwnd()), {667, 559, 120, 30}, dpi, "install button");
    EXPECT_EQ(FontHeight(reinterpret_cast<HFONT>(SendMessageA(main_.SearchHandle(), WM_GETFONT, 0, 0))),
              -ScaledFontHeight(13, dpi));
    EXPECT_EQ(FontHeight(main_.SearchHint().Font()), -ScaledFontHeight(13, dpi));
    EXPECT_EQ(main_.Rows().Model().RowHeight(), RowHeight(dpi));
    EXPECT_EQ(main_.Rows().Model().ContentHeight(), RowHeight(dpi));  // one row
    EXPECT_EQ(HitTest(main_.hwnd(), Scaled(400, dpi), Scaled(80, dpi)), HTCAPTION);
    EXPECT_EQ(HitTest(main_.hwnd(), Scaled(400, dpi), Scaled(95, dpi)), HTCLIENT);
  }

  void ExpectSettingsAt(TfSettings& settings, int dpi) {
    EXPECT_EQ(settings.Dpi(), dpi);
    ExpectPlaced(Client(settings.hwnd()), {0, 0, 611, 490}, dpi, "settings");
    ExpectPlaced(InParent(settings.IgnoredUpdatesList()), {12, 288, 586, 157}, dpi, "ignored updates");
    ExpectPlaced(InParent(settings.AutoUpdateLabel().hwnd()), {34, 46, 559, 18}, dpi, "start-up option");
    ExpectPlaced(InParent(settings.CloseSettingsButton().hwnd()), {482, 451, 116, 25}, dpi, "close button");
    ExpectPlaced(InParent(settings.CloseButton().hwnd()), {611 - 19, 6, 16, 16}, dpi, "frame's close button");
    EXPECT_EQ(FontHeight(settings.AutoUpdateLabel().Font()), -ScaledFontHeight(13, dpi));
    EXPECT_EQ(SendMessageA(settings.IgnoredUpdatesList(), LB_GETITEMHEIGHT, 0, 0), Scaled(16, dpi));
    // The top band drags the form.
    EXPECT_EQ(HitTest(settings.hwnd(), Scaled(300, dpi), Scaled(40, dpi)), HTCAPTION);
  }

  TfLarkspurMain main_;
  test::NoAutorun autorun_;
  SettingsConnections connections_;
};

TEST_F(DpiLayout, WineReportsThePrefixDpiToTheProgram) {
  EXPECT_EQ(SystemDpi(), PrefixDpi());
  EXPECT_EQ(WindowDpi(main_.hwnd()), PrefixDpi());
  EXPECT_EQ(main_.Dpi(), PrefixDpi());
}

TEST_F(DpiLayout, EveryWindowIsItsDesignSizeScaled) {
  const int dpi = PrefixDpi();
  ExpectMainWindowAt(dpi);
  TfSettings settings(autorun_, connections_);
  ASSERT_TRUE(settings.Create());
  ExpectSettingsAt(settings, dpi);

  TFBabula popup([] {});
  ASSERT_TRUE(popup.Create());
  popup.SetMessage("Updates are available for 2 of your applications.");
  popup.SetPopupMode(true);
  ExpectPlaced(Client(popup.hwnd()), {0, 0, TFBabula::kWidth, TFBabula::kHeight}, dpi, "popup");
  ExpectPlaced(InParent(popup.CloseButton().hwnd()), {274, 3, 16, 15}, dpi, "popup's close button");
  ExpectPlaced(InParent(popup.MessageLabel().hwnd()), {136, 68, 145, 41}, dpi, "popup's message");

  TfHint hint([](const TOneNews&) {});
  ASSERT_TRUE(hint.Create(main_.hwnd()));
  hint.SetTexts("Larchfield Browser", "A quick browser.");
  ExpectPlaced(Client(hint.hwnd()), {0, 0, TfHint::kWidth, TfHint::kHeight}, dpi, "hint");

  TfSuggestApps suggest;
  ASSERT_TRUE(suggest.Create());
  TfIgnore ignore;
  ASSERT_TRUE(ignore.Create());
  TfLanguage language;
  ASSERT_TRUE(language.Create());
  TfWizard wizard;
  ASSERT_TRUE(wizard.Create());
  TfSplash splash;
  ASSERT_TRUE(splash.Create());
  const struct {
    HWND window;
    int width, height;
    const char* what;
  } fixed[] = {{suggest.hwnd(), 556, 472, "suggestion dialog"},
               {ignore.hwnd(), 525, 322, "ignore dialog"},
               {language.hwnd(), 457, 237, "language dialog"},
               {wizard.hwnd(), 795, 649, "wizard"},
               {splash.hwnd(), 374, 205, "splash"}};
  for (const auto& f : fixed) ExpectPlaced(Client(f.window), {0, 0, f.width, f.height}, dpi, f.what);
  ExpectPlaced(InParent(suggest.SearchField()), {20, 80, 260, 22}, dpi, "suggestion search field");
  ExpectPlaced(InParent(wizard.NextButton().hwnd()), {661, 606, 116, 25}, dpi, "wizard's Next");
  ExpectPlaced(InParent(ignore.IgnoreButton().hwnd()), {265, 281, 116, 25}, dpi, "ignore dialog's Yes");

  // The message dialog is sized to its text: at least its minimum, scaled, and its one button in the
  // right-hand place.
  TFDialog message;
  ASSERT_TRUE(message.Create("No updates available for your applications at this time.", kDialogInformation,
                             kButtonOk));
  const RECT box = Client(message.hwnd());
  EXPECT_GE(box.right, Scaled(400, dpi) - 1);
  EXPECT_GE(box.bottom, Scaled(130, dpi) - 1);
  const RECT ok = InParent(message.OkButton().hwnd());
  EXPECT_NEAR(ok.right, box.right - Scaled(16, dpi), 1);
  EXPECT_NEAR(ok.bottom - ok.top, Scaled(25, dpi), 1);
}

// The popup slides in by scaled steps and comes to rest exactly on the work area's bottom right corner.
// With KESTROVA_SCREENSHOT_DIR set it is captured there (popup_<dpi>.bmp).
TEST_F(DpiLayout, ThePopupSlidesToTheWorkAreaCornerAtItsSizeScaled) {
  const int dpi = PrefixDpi();
  Catalogue().updateCount = 3;
  TFBabula* popup = ShowNotificationPopup("has found updates for your applications.", true, [] {});
  ASSERT_NE(popup, nullptr);
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return popup->Sliding() && GetTickCount() - start < 20000; }, 5);
  ASSERT_FALSE(popup->Sliding());
  RECT work{}, r{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(popup->hwnd(), &r);
  EXPECT_EQ(r.bottom, work.bottom - work.top);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  ExpectPlaced(Client(popup->hwnd()), {0, 0, TFBabula::kWidth, TFBabula::kHeight}, dpi, "popup at rest");
  UpdateWindow(popup->hwnd());
  ProcessMessages();
  SaveScreen(r, ("popup_" + std::to_string(dpi) + ".bmp").c_str());
  CloseAllPopups();
  ProcessMessages();
  Catalogue().updateCount = 0;
}

// Every picture a window draws is the drawing for the window's DPI (the 2x one above 96) at its size
// there, at the prefix's DPI and after a change to another: the main window's artwork, a form's icon and
// close button, and a message dialog's icon (the plain caption bar and close tab look alike in both). Each is compared with that drawing
// resampled; the other drawing resampled must differ from it, or the comparison would prove nothing.
TEST_F(DpiLayout, EveryPictureIsTheDrawingForTheWindowsDpi) {
  TfSettings settings(autorun_, connections_);
  ASSERT_TRUE(settings.Create());
  TFDialog message;
  ASSERT_TRUE(message.Create("No updates available for your applications at this time.", kDialogInformation,
                             kButtonOk));
  const int prefixDpi = PrefixDpi();
  for (const int dpi : {prefixDpi, prefixDpi == 144 ? kBaseDpi : 144}) {
    SCOPED_TRACE(dpi);
    SendDpiChange(main_.hwnd(), kMainWidth, kMainHeight, dpi);
    SendDpiChange(settings.hwnd(), 611, 490, dpi);
    SendDpiChange(message.hwnd(), 400, 130, dpi);
    auto at = [dpi](int value) { return Scaled(value, dpi); };
    const struct {
      const char* what;
      HWND window;
      const char* name;
      int x, y, w, h;  // where the window draws it and its size, in pixels at the DPI
      RECT compared;   // the part free of texts and frames drawn over it (all of it when empty)
      bool overParent;  // a control's face, laid over what its parent draws behind it
    } cases[] = {
        {"main window's artwork", main_.hwnd(), "MAIN_BACKGROUND", 0, 0, at(821), at(601),
         RECT{at(2), at(90), at(818), at(598)}, false},
        {"form's icon", settings.hwnd(), "FORM_ICON", at(8), at(7), at(16), at(16), RECT{}, false},
        {"form's close button", settings.CloseButton().hwnd(), "FORM_CLOSE", 0, 0, at(16), at(16), RECT{}, true},
        {"message dialog's icon", message.hwnd(), "DLG_INFORMATION", at(12), at(43), at(48), at(48), RECT{},
         false},
    };
    const int scale = dpi > kBaseDpi ? 2 : 1;
    for (const auto& c : cases) {
      Image32 expected = Drawing(c.name, scale, c.w, c.h);
      Image32 other = Drawing(c.name, 3 - scale, c.w, c.h);
      ASSERT_FALSE(expected.Empty()) << c.name;
      if (c.overParent) {
        const RECT place = InParent(c.window);
        const Image32 behind = Crop(Printed(GetParent(c.window)), place.left + c.x, place.top + c.y, c.w, c.h);
        expected = BlendOver(expected, behind);
        other = BlendOver(other, behind);
      }
      const RECT area = c.compared.right > 0 ? c.compared : RECT{0, 0, c.w, c.h};
      ASSERT_GT(Differing(other, 0, 0, expected, area), 0) << c.what << ": both drawings look alike";
      EXPECT_EQ(Differing(Printed(c.window), c.x, c.y, expected, area), 0) << c.what;
    }
  }
}

// Windows cannot move between screens of different DPI under Wine: the message they then get is sent
// by hand, to the new DPI and back.
TEST_F(DpiLayout, AWindowToldOfAnotherDpiLaysItselfOutAgain) {
  const int dpi = PrefixDpi();
  const int other = dpi == 144 ? kBaseDpi : 144;

  SendDpiChange(main_.hwnd(), kMainWidth, kMainHeight, other);
  ExpectMainWindowAt(other);
  SendDpiChange(main_.hwnd(), kMainWidth, kMainHeight, dpi);
  ExpectMainWindowAt(dpi);

  TfSettings settings(autorun_, connections_);
  ASSERT_TRUE(settings.Create());
  SendDpiChange(settings.hwnd(), 611, 490, other);
  ExpectSettingsAt(settings, other);

  TFBabula popup([] {});
  ASSERT_TRUE(popup.Create());
  popup.SetMessage("Updates are available for 2 of your applications.");
  popup.SetPopupMode(true);
  SendDpiChange(popup.hwnd(), TFBabula::kWidth, TFBabula::kHeight, other);
  EXPECT_EQ(popup.Dpi(), other);
  ExpectPlaced(Client(popup.hwnd()), {0, 0, TFBabula::kWidth, TFBabula::kHeight}, other, "popup");
  ExpectPlaced(InParent(popup.CloseButton().hwnd()), {274, 3, 16, 15}, other, "popup's close button");
  EXPECT_EQ(FontHeight(popup.ClickLabel().Font()), -ScaledFontHeight(9, other));

  TFDialog message;
  ASSERT_TRUE(message.Create("Automatic updates will be disabled", kDialogInformation, kButtonOk));
  SendDpiChange(message.hwnd(), 400, 130, other);
  EXPECT_EQ(message.Dpi(), other);
  EXPECT_GE(Client(message.hwnd()).right, Scaled(400, other) - 1);
  EXPECT_NEAR(InParent(message.OkButton().hwnd()).bottom - InParent(message.OkButton().hwnd()).top,
              Scaled(25, other), 1);
}

}  // namespace
}  // namespace kestrova

// The localisation component, the language dialog, the language change and the first-run wizard in
// process, under Wine. The shipped language files lie beside this program, named after it.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "localisation/localisation_win.h"
#include "net/endpoints_win.h"
#include "ui/dialog_layout.h"
#include "ui/first_run_win.h"
#include "ui/label_win.h"
#include "ui/language_form_win.h"
#include "ui/language_switch_win.h"
#include "ui/message_dialog_win.h"
#include "ui/splash_win.h"
#include "ui/text_fit_win.h"
#include "ui/wizard_win.h"

namespace kestrova {
namespace {

// Reads the remembered language value from the current user's languages key, opened read-only;
// yields an empty string when the key cannot be opened or the value is absent.
std::string Remembered() {
  auto key = Registry().Open(RegHive::CurrentUser, kLanguagesKey, RegAccess::Read, false);
  return key ? ReadString(*key, "LocalizerExt").value_or("") : "";
}

// Deletes the remembered value so each test starts with no language on record; does nothing when
// the key cannot be opened.
void Forget() {
  if (auto key = Registry().Open(RegHive::CurrentUser, kLanguagesKey, RegAccess::ReadWrite, false))
    key->DeleteValue("LocalizerExt");
}

// Finds a loaded language by its display name. An unknown name throws, failing the test instead of
// returning a reference to nothing.
const LanguageEntry& Language(const std::string& name) {
  for (const LanguageEntry& e : TheLocalizer().Languages()) {
    if (e.name == name) return e;
  }
  throw std::runtime_error("no language " + name);
}

// Closes every message dialog that comes up while it lives, noting how many it closed.
class DialogCloser {
 public:
  // A timer with no window calls Tick every 50 ms, but only while this thread pumps messages, for
  // example inside a dialog's modal loop. The count is reset here because it is static and shared
  // by every closer.
  DialogCloser() : timer_(SetTimer(nullptr, 0, 50, &DialogCloser::Tick)) { closed = 0; }
  ~DialogCloser() { KillTimer(nullptr, timer_); }
  DialogCloser(const DialogCloser&) = delete;
  DialogCloser& operator=(const DialogCloser&) = delete;
  // Static because the timer callback gets no instance pointer, so only one closer should live at
  // a time.
  static inline int closed = 0;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND dialog = FindWindowA("TFDialog", nullptr); dialog && IsWindowVisible(dialog)) {
      PostMessageA(dialog, WM_CLOSE, 0, 0);
      ++closed;
    }
  }
  // Timer id returned by SetTimer; the destructor kills it so no Tick runs after the closer is
  // gone.
  UINT_PTR timer_;
};

class Localisation : public ::testing::Test {
 protected:
  // Forgetting first means PrepareLocalisation finds nothing remembered and starts in English.
  void SetUp() override {
    Forget();
    PrepareLocalisation();
  }
  // Switching back to English records "EXE" (see the first test), so Forget must come after it to
  // leave nothing behind.
  void TearDown() override {
    SwitchLanguage(BuiltInEnglish());
    Forget();
  }
};

TEST_F(Localisation, ListsTheShippedLanguagesAndRemembersTheChoice) {
  // Three language files ship, and the first entry is English (locale 9). English has an empty
  // abbreviation and sends an empty "lng".
  ASSERT_EQ(TheLocalizer().Languages().size(), 3u);
  EXPECT_EQ(TheLocalizer().Languages()[0].localeId, 9);
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 9);
  EXPECT_EQ(LanguageAbbreviation(), "");
  EXPECT_EQ(CurrentIdentity().lng, "");

  // Switching to German stores its abbreviation "DEU" in the registry and in the request identity,
  // and Tr now returns German texts.
  ASSERT_TRUE(SwitchLanguage(Language("German")));
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 1031);
  EXPECT_EQ(Remembered(), "DEU");
  EXPECT_EQ(CurrentIdentity().lng, "DEU");  // "lng" of the server requests
  EXPECT_EQ(Tr("Cancel"), "Abbrechen");

  // The next start finds the remembered language.
  TheLocalizer().ActivateBuiltIn();
  // Built-in English is active again, so only the remembered "DEU" can bring German back at this
  // second preparation.
  PrepareLocalisation();
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 1031);

  ASSERT_TRUE(SwitchLanguage(BuiltInEnglish()));
  // Going back to English records "EXE" rather than deleting the value.
  EXPECT_EQ(Remembered(), "EXE");
  EXPECT_EQ(CurrentIdentity().lng, "");
}

TEST_F(Localisation, AMissingFileLeavesTheLanguageActiveAndSaysNothing) {
  ASSERT_TRUE(SwitchLanguage(Language("Romanian")));
  // An entry whose file does not exist. The failed switch leaves Romanian (1048) active and still
  // remembered.
  const LanguageEntry gone{1031, "German", "win_language.XX.lng"};
  EXPECT_FALSE(SwitchLanguage(gone));
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 1048);
  EXPECT_EQ(Remembered(), "ROM");
  // A remembered language whose file is gone starts in English.
  if (auto key = Registry().Open(RegHive::CurrentUser, kLanguagesKey, RegAccess::ReadWrite, false))
    WriteString(*key, "LocalizerExt", "XX");
  // The remembered "XX" has no file, so preparation falls back to English (9).
  PrepareLocalisation();
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 9);
}

TEST_F(Localisation, LanguageDialogPreselectsEnglishAndSwitchesOpenWindowsAtOnce) {
  TfLanguage dialog;
  ASSERT_TRUE(dialog.Create());
  TfWizard wizard;  // another open window
  ASSERT_TRUE(wizard.Create());
  // With nothing remembered, the dialog preselects English.
  ASSERT_NE(dialog.Selected(), nullptr);
  EXPECT_EQ(dialog.Selected()->localeId, 9);
  EXPECT_EQ(SendMessageA(dialog.LanguageList(), CB_GETCOUNT, 0, 0), 3);
  dialog.Show();

  // Choosing German and OK: the system locale here is English, so the locale note comes up.
  const LRESULT german = SendMessageA(dialog.LanguageList(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("German"));
  ASSERT_GE(german, 0);
  SendMessageA(dialog.LanguageList(), CB_SETCURSEL, static_cast<WPARAM>(german), 0);
  {
    // The closer lives only around the OK click. The locale note is a modal message dialog, shown
    // only when the system locale is not German, and the closer counts it.
    DialogCloser closer;
    dialog.OkButton().OnClick();
    EXPECT_EQ(DialogCloser::closed, SystemLocaleDiffers(1031) ? 1 : 0);
  }
  // The wait label stays shown after the switch. It is retranslated along with every other open
  // window.
  EXPECT_TRUE(GetWindowLongA(dialog.WaitLabel().hwnd(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 1031);
  // The OK caption is the same text in German.
  EXPECT_EQ(dialog.OkButton().Caption(), "OK");
  EXPECT_EQ(dialog.WaitLabel().Text(), Tr("Please wait, switching language..."));
  // The wizard was not touched by the dialog, yet it shows German at once.
  EXPECT_EQ(wizard.NextButton().Caption(), "Weiter");
  EXPECT_EQ(wizard.SkipLabel().Text(),
            "\xDC"
            "berspringen");
}

// Pressing OK on the preselected, already active English shows no note, switches nothing and
// remembers nothing.
TEST_F(Localisation, KeepingTheLanguageSwitchesNothing) {
  TfLanguage dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.Show();
  DialogCloser closer;
  dialog.OkButton().OnClick();
  EXPECT_EQ(DialogCloser::closed, 0);
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 9);
  EXPECT_EQ(Remembered(), "");
}

TEST_F(Localisation, ATextWiderThanItsControlIsFound) {
  TfWizard wizard;
  ASSERT_TRUE(wizard.Create());
  // The wizard as laid out has no clipped text; the next two lines create two clipped texts on
  // purpose.
  EXPECT_TRUE(ClippedTexts(wizard.hwnd()).empty());
  // A Skip label 20 px wide is too narrow for "Skip". It comes first in the result, ahead of the
  // Next button.
  wizard.SkipLabel().SetBounds(17, 609, 20, 16);
  wizard.NextButton().SetCaption("Next, and a good deal more than fits");
  const std::vector<ClippedText> clipped = ClippedTexts(wizard.hwnd());
  ASSERT_EQ(clipped.size(), 2u);
  EXPECT_EQ(clipped[0].text, "Skip");
  EXPECT_GT(clipped[0].needed.cx, 20);

  // A wrapped text that fits its own box but whose second line runs into the Next button.
  TLabel note;
  // The box fits the wrapped text, but the lower part of that text overlaps the Next button, so
  // ClippedTexts reports a third entry.
  ASSERT_TRUE(note.Create(wizard.hwnd(), 650, 585, 120, 40, "one two three four five"));
  note.SetFormat(DT_WORDBREAK);
  EXPECT_EQ(ClippedTexts(wizard.hwnd()).size(), 3u);
  // Moving up 11 px keeps the wrapped text clear of the button, so the count drops back to the two
  // deliberate clips.
  note.SetBounds(650, 574, 120, 40);  // between the pages and the button: no harm
  EXPECT_EQ(ClippedTexts(wizard.hwnd()).size(), 2u);
}

// Every window of this area laid out in every language: no text may be cut off.
TEST_F(Localisation, EveryTextFitsItsControlInEveryLanguage) {
  // Walks a copy of the language list rather than the localizer's own vector while switching
  // languages in the body.
  for (const LanguageEntry& language : std::vector<LanguageEntry>(TheLocalizer().Languages())) {
    SCOPED_TRACE(language.name);
    ASSERT_TRUE(SwitchLanguage(language));
    // Reports every clipped text as a non-fatal failure with its needed and available size, so all
    // faults in a language show in one run.
    const auto expectFits = [&](HWND form, const char* what) {
      for (const ClippedText& c : ClippedTexts(form))
        ADD_FAILURE() << what << ": \"" << c.text << "\" needs " << c.needed.cx << " x " << c.needed.cy
                      << ", has " << c.box.right << " x " << c.box.bottom;
    };
    TfLanguage dialog;
    ASSERT_TRUE(dialog.Create());
    expectFits(dialog.hwnd(), "language dialog");

    TfWizard wizard;
    ASSERT_TRUE(wizard.Create());
    expectFits(wizard.hwnd(), "wizard");
    // Reproduces the last page's state: the longer "Close" caption and a visible Previous button.
    wizard.NextButton().SetCaption(Tr("Close"));  // as on the last page
    wizard.PreviousButton().SetVisible(true);
    expectFits(wizard.hwnd(), "wizard, last page");

    // The restart note is checked with both button sets, two buttons and one.
    for (int buttons : {kButtonYes | kButtonNo, kButtonOk}) {
      TFDialog message;
      ASSERT_TRUE(
          message.Create(Tr("Kestrova Updater needs to restart in order to complete the language change."),
                         kDialogInformation, buttons));
      expectFits(message.hwnd(), "message dialog");
    }

    // The splash text is measured with word breaks at the action box's width using Tahoma 13 at
    // base DPI, so only the wrapped height can overflow.
    const RECT box = TfSplash::kActionBox;
    const UniqueFont splashFont = MakeFont({"Tahoma", 13}, kBaseDpi);
    for (const std::string& text : {Tr("Please wait..."), Tr("Please wait, switching language...")}) {
      const SIZE needed = MeasureText(splashFont.get(), text, DT_WORDBREAK, box.right - box.left);
      EXPECT_LE(needed.cy, box.bottom - box.top) << "splash: " << text;
    }
  }
}

// Samples the wizard's state every time its page change processes messages.
struct SlideWatch {
  // One snapshot: the lit dot, the page index, the left edges of pages 0 and 1 in the wizard's
  // client area, and whether page 1 is shown.
  struct Sample {
    int dots, page;
    int leavingLeft, arrivingLeft;
    bool arrivingVisible;
  };
  std::vector<Sample> samples;
};

// Converts the window's screen rectangle into its parent's client coordinates; MapWindowPoints
// maps both corners.
RECT InParent(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(Localisation, WizardPagesDotsButtonsAndArrowKeys) {
  TfWizard wizard;
  ASSERT_TRUE(wizard.Create());
  wizard.Show();
  EXPECT_EQ(wizard.PageIndex(), 0);
  EXPECT_FALSE(wizard.PreviousButton().Visible());
  EXPECT_EQ(wizard.NextButton().Caption(), "Next");

  // While the first change runs, a timer samples the pages and the dots, and a Right arrow waiting in
  // the queue must be ignored.
  SlideWatch watch;
  // With no callback, the timer posts WM_TIMER to the thread's queue. The filter catches it inside
  // the page change's own message processing, at the shortest interval allowed.
  const UINT_PTR sampler = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
  SetMessageFilter([&](MSG& msg) {
    // Only this thread-level timer is sampled and consumed; returning false lets every other
    // message through.
    if (msg.message != WM_TIMER || msg.hwnd || msg.wParam != sampler) return false;
    watch.samples.push_back({wizard.DotsPage(), wizard.PageIndex(), InParent(wizard.PageWindow(0)).left,
                             InParent(wizard.PageWindow(1)).left,
                             IsWindowVisible(wizard.PageWindow(1)) != 0});
    return true;
  });
  // Posted, not sent, so the Right arrow sits in the queue while bNextClick runs its slide.
  PostMessageA(wizard.hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
  wizard.bNextClick();
  KillTimer(nullptr, sampler);
  SetMessageFilter(nullptr);
  // Drains what is left, including any unhandled arrow, before the checks.
  ProcessMessages();

  EXPECT_EQ(wizard.PageIndex(), 1);  // the arrow pressed during the change did nothing
  EXPECT_TRUE(wizard.PreviousButton().Visible());
  EXPECT_EQ(InParent(wizard.PageWindow(1)).left, 0);
  EXPECT_FALSE(IsWindowVisible(wizard.PageWindow(0)));
  EXPECT_EQ(InParent(wizard.PageWindow(0)).left, 0);  // put back in place, hidden
  bool sawOut = false, sawIn = false;
  for (const auto& s : watch.samples) {
    // Leaving phase: page 0 has moved left and page 1 is not yet shown, while the dot still marks
    // page 0.
    if (!s.arrivingVisible && s.leavingLeft < 0) {
      sawOut = true;
      EXPECT_EQ(s.dots, 0);
    }
    if (s.arrivingVisible && s.arrivingLeft != 0) {
      sawIn = true;
      EXPECT_EQ(s.dots, 1);  // the target's dot is lit as soon as it comes in
    }
  }
  EXPECT_TRUE(sawOut);
  EXPECT_TRUE(sawIn);

  wizard.bNextClick();
  // A Right arrow after one more click reaches page 3, the last, whose Next caption reads "Close".
  SendMessageA(wizard.hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(wizard.PageIndex(), 3);
  EXPECT_EQ(wizard.NextButton().Caption(), "Close");
  SendMessageA(wizard.hwnd(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(wizard.PageIndex(), 2);
  EXPECT_EQ(wizard.NextButton().Caption(), "Next");
  wizard.bPreviousClick();
  wizard.bPreviousClick();
  EXPECT_EQ(wizard.PageIndex(), 0);
  EXPECT_FALSE(wizard.PreviousButton().Visible());
  wizard.bPreviousClick();  // nothing before the first page
  EXPECT_EQ(wizard.PageIndex(), 0);

  // From page 0, three Right arrows reach page 3; a fourth closes the wizard with an OK result.
  for (int i = 0; i < 3; ++i) SendMessageA(wizard.hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
  ASSERT_EQ(wizard.PageIndex(), 3);
  ASSERT_TRUE(wizard.Visible());
  SendMessageA(wizard.hwnd(), WM_KEYDOWN, VK_RIGHT, 0);  // Right on the last page closes
  EXPECT_FALSE(wizard.Visible());
  EXPECT_EQ(wizard.ModalResult(), kAnswerOk);
}

TEST_F(Localisation, ChoosingTheActiveLanguageInSettingsDoesNothing) {
  // (The change itself restarts the program: the gallery's end-to-end test shows it.)
  int retranslated = 0;
  // Counts language-change notifications. Only the direct switch to German below sends one, so the
  // refused switches send none.
  const LanguageSubscription watch([&] { ++retranslated; });
  // Null and the active language are refused, with no restart and no splash.
  EXPECT_FALSE(SwitchLanguageAndRestart(nullptr));
  EXPECT_FALSE(SwitchLanguageAndRestart(&TheLocalizer().Languages()[0]));
  ASSERT_TRUE(SwitchLanguage(Language("German")));
  EXPECT_FALSE(SwitchLanguageAndRestart(&Language("German")));
  EXPECT_EQ(retranslated, 1);
  EXPECT_FALSE(IsWindowVisible(Splash().hwnd()));
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 1031);
}

// Answers the first-run dialogs as a user would: picks `language` in the language dialog and presses OK,
// then skips the wizard; notes which windows came up.
class FirstRunUser {
 public:
  // Publishes itself in current for the static Tick. One user at a time.
  explicit FirstRunUser(std::string language)
      : language_(std::move(language)), timer_(SetTimer(nullptr, 0, 50, &FirstRunUser::Tick)) {
    current = this;
  }
  ~FirstRunUser() {
    KillTimer(nullptr, timer_);
    current = nullptr;
  }
  FirstRunUser(const FirstRunUser&) = delete;
  FirstRunUser& operator=(const FirstRunUser&) = delete;
  std::vector<std::string> seen;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    // Each tick acts on one window: the message dialog first, then the language form, then the
    // wizard.
    FirstRunUser& self = *current;
    if (HWND dialog = FindWindowA("TFDialog", nullptr); dialog && IsWindowVisible(dialog)) {
      self.seen.push_back("locale note");
      PostMessageA(dialog, WM_CLOSE, 0, 0);
    } else if (auto* form = dynamic_cast<TfLanguage*>(Window::FromHandle(FindWindowA("TfLanguage", nullptr)));
               form && form->Visible() && !form->ModalResult()) {
      self.seen.push_back("language");
      const LRESULT item = SendMessageA(form->LanguageList(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(self.language_.c_str()));
      SendMessageA(form->LanguageList(), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      form->OkButton().OnClick();
    } else if (auto* wizard = dynamic_cast<TfWizard*>(Window::FromHandle(FindWindowA("TfWizard", nullptr)));
               wizard && wizard->Visible() && !wizard->ModalResult()) {
      self.seen.push_back("wizard");
      // Clicking Skip closes the wizard, which lets ShowFirstRunDialogs return.
      wizard->SkipLabel().OnClick();
    }
  }
  static inline FirstRunUser* current = nullptr;
  std::string language_;
  UINT_PTR timer_;
};

TEST_F(Localisation, FirstRunKeepingEnglishShowsTheWizardAndSkipClosesIt) {
  FirstRunUser user("English");
  // Keeping English shows the wizard, and the call returns true.
  EXPECT_TRUE(ShowFirstRunDialogs());
  EXPECT_EQ(user.seen, (std::vector<std::string>{"language", "wizard"}));
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 9);
}

TEST_F(Localisation, FirstRunChoosingGermanSkipsTheWizard) {
  FirstRunUser user("German");
  // Choosing German leaves out the wizard and returns false. The locale note appears only when the
  // system locale is not German.
  EXPECT_FALSE(ShowFirstRunDialogs());
  std::vector<std::string> expected{"language"};
  if (SystemLocaleDiffers(1031)) expected.push_back("locale note");
  EXPECT_EQ(user.seen, expected);
  EXPECT_EQ(TheLocalizer().CurrentLocale(), 1031);
  EXPECT_EQ(Remembered(), "DEU");
}

TEST_F(Localisation, SkipClosesTheWizard) {
  TfWizard wizard;
  ASSERT_TRUE(wizard.Create());
  wizard.Show();
  // Checks that a Skip handler is set before calling it.
  ASSERT_TRUE(wizard.SkipLabel().OnClick);
  wizard.SkipLabel().OnClick();
  EXPECT_FALSE(wizard.Visible());
}

}  // namespace
}  // namespace kestrova

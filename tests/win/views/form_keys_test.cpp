// The dialogs driven by keys alone, in process under Wine: each key is posted to the focused window and
// goes through the dialog's own message loop, as a key the user presses does.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <oleacc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ignore_list.h"
#include "catalogue/installed_apps.h"
#include "catalogue/suggestions.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "localisation/localizer.h"
#include "ui/dialog_layout.h"
#include "ui/wizard_win.h"
#include "unit/selfupdate/fake_autorun.h"
#include "views/ignore_dialog_win.h"
#include "views/settings_win.h"
#include "views/suggest_apps_win.h"
#include "win/accessible_reading.h"
#include "win/views/stored_settings.h"
#include "win/views/window_script_win.h"

namespace kestrova::test {
namespace {

// What these tests store, with the ignore entry of the ignore dialog's test.
void ForgetKeysSettings() {
  ForgetSettings();
  RemoveAllIgnores(Registry(), "kt-keys");
}

// A step that presses `key` on the focused window. The script's next step runs at a later timer tick,
// and a timer message comes only once the queue is empty: by then the key has been handled.
WindowScript::Step Press(WPARAM key) {
  return [key] {
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
    return true;
  };
}

// What a screen reader learns of a window: role, name and state.
struct Reading {
  long role = 0;
  std::string name;
  long state = 0;
};

Reading Read(HWND hwnd) {
  Reading reading;
  IAccessible* object = nullptr;
  if (AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                 reinterpret_cast<void**>(&object)) != S_OK ||
      !object)
    return reading;
  VARIANT self = Child(CHILDID_SELF), value{};
  if (object->get_accRole(self, &value) == S_OK && value.vt == VT_I4) reading.role = value.lVal;
  BSTR name = nullptr;
  if (object->get_accName(self, &name) == S_OK) reading.name = FromBstr(name);
  VARIANT state{};
  if (object->get_accState(self, &state) == S_OK && state.vt == VT_I4) reading.state = state.lVal;
  object->Release();
  return reading;
}

class FormKeys : public ::testing::Test {
 protected:
  void SetUp() override { ForgetKeysSettings(); }
  void TearDown() override { ForgetKeysSettings(); }

  // A step that waits for `condition` for at most `ticks` of the script's timer, so that a keyboard
  // that does not answer fails the test instead of hanging it.
  WindowScript::Step WaitFor(std::function<bool()> condition, int ticks = 600) {
    auto left = std::make_shared<int>(ticks);
    return [this, condition = std::move(condition), left] {
      if (condition()) return true;
      if (--*left > 0) return false;
      missed_ = true;
      return true;
    };
  }
  // The step after a key that should have closed `form`. A timer tick comes only once the queue is
  // empty, so it runs only when the form's loop went on after the key was handled; it then ends the
  // form itself (with "cancel").
  WindowScript::Step StillOpen(TsForm& form) {
    return [this, &form] {
      open_ = true;
      form.SetModalResult(kAnswerCancel);
      return true;
    };
  }
  void ExpectKeysAnswered() const {
    EXPECT_FALSE(missed_) << "a key had no effect";
    EXPECT_FALSE(open_) << "the key that closes the form left it open";
  }

  bool missed_ = false;
  bool open_ = false;
};

TEST_F(FormKeys, SettingsChangedAndClosedFromTheKeyboard) {
  WriteInteger(*Key(kSettingsKey), "updT", 7);  // daily
  FakeAutorun autorun;
  TfSettings form(autorun, SettingsConnections{});
  ASSERT_TRUE(form.Create());
  HWND focusAtStart = nullptr, focusAfterTab = nullptr, focusOnInterval = nullptr;
  bool cueAtStart = true, cueAfterTab = false;
  Reading checkBefore, checkAfter, interval;
  WindowScript script({
      [&] {
        focusAtStart = GetFocus();
        return true;
      },
      Press(VK_TAB),
      [&] {
        cueAtStart = form.AutoUpdateCheck().ShowsFocusCue();
        return true;
      },
      Press(VK_TAB),
      [&] {
        focusAfterTab = GetFocus();
        cueAfterTab = form.DelShortcutsCheck().ShowsFocusCue();
        checkBefore = Read(form.DelShortcutsCheck().hwnd());
        return true;
      },
      Press(VK_SPACE),  // Do not create Desktop icons: off
      [&] {
        checkAfter = Read(form.DelShortcutsCheck().hwnd());
        return true;
      },
      Press(VK_TAB),
      Press(VK_TAB),
      [&] {
        focusOnInterval = GetFocus();
        interval = Read(form.UpdatesList());
        return true;
      },
      Press(VK_DOWN),  // weekly
      Press(VK_ESCAPE),
      StillOpen(form),
  });
  form.ShowModal();
  ExpectKeysAnswered();
  EXPECT_TRUE(script.dialogs().empty());
  EXPECT_EQ(focusAtStart, form.hwnd());  // as opened for the mouse: no control focused
  EXPECT_TRUE(cueAtStart);               // the frame shows once a key is used
  EXPECT_TRUE(cueAfterTab);
  EXPECT_EQ(focusAfterTab, form.DelShortcutsCheck().hwnd());
  EXPECT_EQ(focusOnInterval, form.UpdatesList());
  EXPECT_EQ(checkBefore.role, ROLE_SYSTEM_CHECKBUTTON);
  EXPECT_EQ(checkBefore.name, "Do not create Desktop icons when updating applications");
  EXPECT_TRUE(checkBefore.state & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(checkAfter.state & STATE_SYSTEM_CHECKED);
  EXPECT_EQ(interval.name, "Check for updates");

  // Escape closed the window as its close button does: the options were stored.
  auto settings = Key(kSettingsKey);
  EXPECT_EQ(ReadInteger(*settings, "updT"), kWeekly);
  EXPECT_EQ(ReadBool(*settings, "delShortcuts"), false);
  EXPECT_EQ(ReadBool(*settings, "autoUpdate"), true);
}

TEST_F(FormKeys, SettingsKeepsTheFocusedCheckAcrossItsWarning) {
  FakeAutorun autorun;
  TfSettings form(autorun, SettingsConnections{});
  ASSERT_TRUE(form.Create());
  HWND focusAfterWarning = nullptr;
  WindowScript script({
      Press(VK_TAB),
      Press(VK_SPACE),  // automatic start off: the warning comes up and is answered
      WaitFor([&] { return !form.Options().autoUpdate && FindWindowA("TFDialog", nullptr) == nullptr; }),
      [&] {
        focusAfterWarning = GetFocus();
        return true;
      },
      Press(VK_ESCAPE),
      StillOpen(form),
  });
  form.ShowModal();
  ExpectKeysAnswered();
  EXPECT_EQ(script.dialogs(), std::vector<std::string>{kAutorunOffMessage});
  EXPECT_EQ(focusAfterWarning, form.AutoUpdateCheck().hwnd());
  EXPECT_EQ(ReadBool(*Key(kSettingsKey), "autoUpdate"), false);
}

TEST_F(FormKeys, SettingsLinksAreStopsThatActOnEnter) {
  FakeAutorun autorun;
  int suggestionsOpened = 0;
  SettingsConnections connections;
  connections.suggestApps = [&] { ++suggestionsOpened; };
  TfSettings form(autorun, connections);
  ASSERT_TRUE(form.Create());
  std::vector<HWND> visited;
  Reading link;
  std::vector<WindowScript::Step> steps;
  // From the form: the three check pictures, the two lists, "Other languages", the suggestion link,
  // the ignore list, Close, and round to the first check.
  for (int i = 0; i < 10; ++i) {
    steps.push_back(Press(VK_TAB));
    steps.push_back([&] {
      visited.push_back(GetFocus());
      return true;
    });
  }
  for (int i = 0; i < 6; ++i) steps.push_back(Press(VK_TAB));  // round again to the suggestion link
  steps.push_back([&] {
    link = Read(form.SuggestLink().hwnd());
    return true;
  });
  steps.push_back(Press(VK_RETURN));
  steps.push_back(WaitFor([&] { return suggestionsOpened == 1; }));
  steps.push_back(Press(VK_ESCAPE));
  steps.push_back(StillOpen(form));
  WindowScript script(std::move(steps));
  form.ShowModal();
  ExpectKeysAnswered();
  const std::vector<HWND> expected = {form.AutoUpdateCheck().hwnd(),
                                      form.DelShortcutsCheck().hwnd(),
                                      form.NewsAllCheck().hwnd(),
                                      form.UpdatesList(),
                                      form.LanguageList(),
                                      form.OtherLanguagesLink().hwnd(),
                                      form.SuggestLink().hwnd(),
                                      form.IgnoredUpdatesList(),
                                      form.CloseSettingsButton().hwnd(),
                                      form.AutoUpdateCheck().hwnd()};
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(link.role, ROLE_SYSTEM_LINK);
  EXPECT_EQ(link.name, "Suggest a new application");
  EXPECT_EQ(suggestionsOpened, 1);
}

TEST_F(FormKeys, SuggestionDialogDrivenByKeys) {
  InstalledAppList records;
  for (int i = 1; i <= 15; ++i) {
    auto record = std::make_unique<TOneInstalledApp>();
    record->displayName = "Keyed App " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    record->listed = 1;
    records.push_back(std::move(record));
  }
  TfSuggestApps dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.FillSuggestList(&records);
  HWND focusAtStart = nullptr, focusOnSearch = nullptr;
  std::string firstCaption;
  bool lastRowInView = false;
  HWND focusAfterRows = nullptr;
  Reading check, firstButton, firstButtonMarked;
  std::vector<WindowScript::Step> steps = {
      WaitFor([&] { return dialog.RowsComplete(); }),
      [&] {
        focusAtStart = GetFocus();
        return true;
      },
      Press(VK_TAB),  // the search field
      [&] {
        focusOnSearch = GetFocus();
        return true;
      },
      Press(VK_TAB),
      [&] {
        firstButton = Read(GetFocus());
        return true;
      },
      Press(VK_SPACE),  // the first row suggested
      [&] {
        firstCaption = dialog.ShownRows().front()->suggestButton().Caption();
        firstButtonMarked = Read(GetFocus());
        return true;
      },
  };
  for (int i = 0; i < 14; ++i) steps.push_back(Press(VK_TAB));
  steps.push_back([&] {
    // The last row's button has the focus and was scrolled into the list's view.
    TReplicatorSuggest* last = dialog.ShownRows().back();
    RECT row{}, list{};
    GetWindowRect(last->hwnd(), &row);
    GetWindowRect(GetParent(last->hwnd()), &list);
    lastRowInView =
        GetFocus() == last->suggestButton().hwnd() && row.top >= list.top && row.bottom <= list.bottom;
    return true;
  });
  steps.push_back(Press(VK_TAB));
  steps.push_back([&] {
    focusAfterRows = GetFocus();
    check = Read(dialog.HideMicrosoftCheck().hwnd());
    return true;
  });
  steps.push_back(Press(VK_SPACE));  // Microsoft's applications shown
  steps.push_back(Press(VK_ESCAPE));
  steps.push_back(StillOpen(dialog));
  WindowScript script(std::move(steps));
  dialog.ShowModal();
  ExpectKeysAnswered();
  EXPECT_EQ(focusAtStart, dialog.hwnd());
  EXPECT_EQ(focusOnSearch, dialog.SearchField());
  EXPECT_EQ(firstCaption, "Undo");
  // A row's button carries the application's name for a screen reader.
  EXPECT_EQ(firstButton.role, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(firstButton.name, "Suggest Keyed App 01");
  EXPECT_EQ(firstButtonMarked.name, "Undo suggesting Keyed App 01");
  EXPECT_TRUE(IsMarked(records.front()->suggestState));
  EXPECT_TRUE(lastRowInView);
  EXPECT_EQ(focusAfterRows, dialog.HideMicrosoftCheck().hwnd());
  EXPECT_EQ(check.role, ROLE_SYSTEM_CHECKBUTTON);
  EXPECT_EQ(check.name, "Hide all Microsoft applications");
  EXPECT_TRUE(check.state & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(dialog.HideMicrosoft());
  EXPECT_EQ(dialog.ModalResult(), kAnswerCancel);  // Escape: as the close button, nothing sent
  EXPECT_EQ(Read(dialog.SearchField()).name, "Search for an application");
}

TEST_F(FormKeys, IgnoreQuestionAnsweredByKeys) {
  TfIgnore dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.targetId = "kt-keys";
  dialog.targetVersion = "2.0";
  dialog.targetName = "Keyed App";
  HWND focusAtStart = nullptr;
  Reading all;
  WindowScript script({
      [&] {
        focusAtStart = GetFocus();
        return true;
      },
      Press(VK_TAB),
      Press(VK_DOWN),
      Press(VK_SPACE),  // every future update
      [&] {
        all = Read(dialog.AllOption().hwnd());
        return true;
      },
      Press(VK_RETURN),  // the default button: Yes
      StillOpen(dialog),
  });
  EXPECT_EQ(dialog.ShowModal(), kAnswerOk);
  ExpectKeysAnswered();
  EXPECT_EQ(focusAtStart, dialog.hwnd());
  EXPECT_EQ(all.role, ROLE_SYSTEM_RADIOBUTTON);
  EXPECT_EQ(all.name, "Ignore all future updates for this application");
  EXPECT_TRUE(all.state & STATE_SYSTEM_CHECKED);
  EXPECT_EQ(dialog.AllMark(), 1);
  EXPECT_TRUE(IsIgnored(Registry(), "kt-keys", "9.9"));  // all versions
}

TEST_F(FormKeys, WizardDrivenByKeys) {
  TfWizard wizard;
  ASSERT_TRUE(wizard.Create());
  HWND focusAtStart = nullptr, afterTab = nullptr;
  int pageAfterEnter = -1;
  Reading skip;
  WindowScript script({
      [&] {
        focusAtStart = GetFocus();
        return true;
      },
      Press(VK_RETURN),  // the default button: Next
      WaitFor([&] { return !wizard.Sliding() && wizard.PageIndex() == 1; }),
      [&] {
        pageAfterEnter = wizard.PageIndex();
        return true;
      },
      Press(VK_TAB),  // Skip, the first in reading order
      [&] {
        afterTab = GetFocus();
        skip = Read(wizard.SkipLabel().hwnd());
        return true;
      },
      Press(VK_TAB),     // Previous
      Press(VK_RETURN),  // back to the first page: Previous hides, the focus goes to Next
      WaitFor([&] { return !wizard.Sliding() && wizard.PageIndex() == 0; }),
      WaitFor([&] { return GetFocus() == wizard.NextButton().hwnd(); }),
      Press(VK_ESCAPE),
      StillOpen(wizard),
  });
  wizard.ShowModal();
  ExpectKeysAnswered();
  EXPECT_EQ(focusAtStart, wizard.hwnd());
  EXPECT_EQ(pageAfterEnter, 1);
  EXPECT_EQ(afterTab, wizard.SkipLabel().hwnd());
  EXPECT_EQ(skip.role, ROLE_SYSTEM_LINK);
  EXPECT_EQ(skip.name, "Skip");
  EXPECT_EQ(wizard.ModalResult(), kAnswerCancel);
  EXPECT_FALSE(wizard.Visible());
}

}  // namespace
}  // namespace kestrova::test

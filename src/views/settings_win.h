#pragma once
// The Settings window: the program's options, the interface language, the ignored updates, the way to
// the suggestion dialog and the translations page, and the program's version.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ignore_list.h"
#include "localisation/localizer.h"
#include "selfupdate/autorun_task.h"
#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/label_win.h"
#include "ui/sform_win.h"
#include "ui/transparent_image_win.h"
#include "views/settings_model.h"

namespace kestrova {

// What the window takes from other parts of the program.
struct SettingsConnections {
  // The ignored updates as the list shows them, and the removal of the entry behind an item (with its
  // version entries when it is an application's).
  std::function<std::vector<IgnoredEntry>()> ignoredUpdates;
  std::function<void(const IgnoredEntry& entry)> deleteIgnoredUpdate;
  // The languages offered (English name and locale id) and the current one's locale id.
  struct Language {
    std::string englishName;
    int localeId = 0;
  };
  std::function<std::vector<Language>()> languages;
  std::function<int()> currentLocaleId;
  // Switches to the language when it is not the current one, tells the user and restarts.
  std::function<void(int localeId)> switchLanguageAndRestart;
  // The suggestion dialog, shown modally.
  std::function<void()> suggestApps;
};

class TfSettings : public TsForm {
 public:
  TfSettings(AutorunTask& autorun, SettingsConnections connections);
  // FormCreate: the window, the language list and the options loaded.
  bool Create();
  // The options as other parts read them.
  const UserSettings& Options() const { return model_.values(); }

  // Exposed for the tests that drive the window.
  TTransparentImage& AutoUpdateCheck() { return icbAutoUpdate_; }
  TLabel& AutoUpdateLabel() { return label5_; }
  TTransparentImage& DelShortcutsCheck() { return icbDelShortcuts_; }
  TTransparentImage& NewsAllCheck() { return icbNewsAll_; }
  TLabel& SuggestLink() { return lSuggesy_; }
  TLabel& OtherLanguagesLink() { return label4_; }
  TImageButton& CloseSettingsButton() { return bCloseSettings_; }
  HWND UpdatesList() const { return cbUpdates_; }
  HWND LanguageList() const { return cbLanguage_; }
  HWND IgnoredUpdatesList() const { return lbIgnoredUpdates_; }

 protected:
  void FormShow() override;
  void FormClose() override;
  void FormPaint(HDC) override {}
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged() override;

 private:
  // The lists' font and item height for the form's DPI.
  void MakeFonts();
  // Sets every text in the active language; again on a language change.
  void ApplyTexts();
  void LoadSettings();
  void SaveSettings();
  void ShowChecks();
  void cbAutoUpdateClick();
  void cbDelShortcutsClick();
  void cbNewsAllClick();
  void lSuggesyClick();
  void Label4Click();
  void lbIgnoredUpdatesKeyDown(WPARAM key);
  static LRESULT CALLBACK ListBoxProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR self) noexcept;

  AutorunTask& autorun_;
  SettingsConnections connections_;
  SettingsModel model_;
  std::vector<int> languageIds_;  // locale id of each item of cbLanguage
  int englishItem_ = 0;
  ImageList ilIcons_{20, 20};
  UniqueFont font_;
  TTransparentImage icbAutoUpdate_, icbDelShortcuts_, icbNewsAll_;
  TLabel label5_, label6_, label7_, label1_, label3_, label4_, lSuggesy_, label2_, lVersion_;
  HWND cbUpdates_ = nullptr;
  HWND cbLanguage_ = nullptr;
  HWND lbIgnoredUpdates_ = nullptr;
  // The entries behind the items of lbIgnoredUpdates; each item's data points at its own, so a Delete
  // removes the entry the user selected even after an earlier one took more entries than its item.
  std::vector<std::unique_ptr<IgnoredEntry>> ignoredEntries_;
  TImageButton bCloseSettings_;
  LanguageSubscription subscription_{[this] { ApplyTexts(); }};
};

}  // namespace kestrova

#pragma once
// TfLanguage: the first-run dialog that asks for the interface language, with the note that the choice
// can be changed later in Settings. Choosing another language switches the whole program at once.

#include <windows.h>

#include <vector>

#include "foundation/win_handle.h"
#include "localisation/localizer.h"
#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/label_win.h"
#include "ui/sform_win.h"

namespace kestrova {

class TfLanguage : public TsForm {
 public:
  static constexpr int kWidth = 457;
  static constexpr int kHeight = 237;

  bool Create();  // FormCreate

  HWND LanguageList() const { return cbLanguage_.get(); }
  TImageButton& OkButton() { return DmxButton1_; }
  TLabel& WaitLabel() { return labWait_; }
  // The language of the selected item, or null.
  const LanguageEntry* Selected() const;

 protected:
  void FormClose() override;
  void DpiChanged() override;

 private:
  void ApplyTexts();
  void DmxButton1Click();

  TLabel TeLabel1_;
  UniqueWindow cbLanguage_;
  UniqueFont listFont_;
  TLabel AdvLabel1_;
  TLabel labWait_;
  TImageButton DmxButton1_;
  std::vector<LanguageEntry> languages_;  // the items' languages, in the list's order
  LanguageSubscription subscription_{[this] { ApplyTexts(); }};
};

// Fills a drop-down list with the component's languages (English names, in the component's order) and
// answers the entries behind the items; used by TfLanguage and the Settings window.
std::vector<LanguageEntry> FillLanguageList(HWND comboBox);

}  // namespace kestrova

/*
 * Runs the first-run language dialog. Create builds the controls, fills the list from the
 * localizer and preselects English. OK shows the wait label, lets it paint and closes with an OK
 * answer. FormClose then switches to the chosen language when it differs from the active one.
 * languages_ keeps the entries in item order, so a list index is also an index into it.
 */
#include "ui/language_form_win.h"

#include "foundation/message_loop_win.h"
#include "localisation/localisation_win.h"
#include "ui/dialog_layout.h"
#include "ui/dpi_scale_win.h"
#include "ui/message_dialog_win.h"

namespace kestrova {

std::vector<LanguageEntry> FillLanguageList(HWND comboBox) {
  // Clearing first lets a list be refilled without repeating items; item i then matches entry i of
  // the returned vector.
  SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
  std::vector<LanguageEntry> languages = TheLocalizer().Languages();
  for (const LanguageEntry& entry : languages)
    SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
  return languages;
}

bool TfLanguage::Create() {
  if (!CreateForm("TfLanguage", "Kestrova Updater", kWidth, kHeight)) return false;
  TeLabel1_.Create(hwnd(), 16, 42, 425, 36);
  TeLabel1_.SetFormat(DT_CENTER | DT_WORDBREAK);

  cbLanguage_.reset(CreateWindowExA(0, "COMBOBOX", "",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0,
                                    0, 0, hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr));
  // The list's height includes its drop-down part.
  PlaceDesign(cbLanguage_.get(), DesignRect{125, 71, 204, 24 + 160}, Dpi());
  // Sets the list's font at once. It must come after the list is made, since DpiChanged sends
  // WM_SETFONT to it.
  DpiChanged();
  Keys().Name(cbLanguage_.get(), [] { return Tr("Language"); });

  AdvLabel1_.Create(hwnd(), 16, 114, 417, 41);
  AdvLabel1_.SetFormat(DT_CENTER | DT_WORDBREAK);
  labWait_.Create(hwnd(), 5, 159, 441, 26);
  labWait_.SetFont("Tahoma", 13, true);
  labWait_.SetFormat(DT_CENTER | DT_WORDBREAK);
  labWait_.SetVisible(false);

  DmxButton1_.Create(hwnd(), 344, 184, 100, 41);
  DmxButton1_.SetFont("Tahoma", 13, true);
  DmxButton1_.anchorRight = DmxButton1_.anchorBottom = true;
  DmxButton1_.SetHandCursor(true);
  DmxButton1_.OnClick = [this] { DmxButton1Click(); };
  SetDefaultButton(&DmxButton1_);
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  ApplyTexts();

  languages_ = FillLanguageList(cbLanguage_.get());
  // English is found by locale first, then by name. When neither matches, english stays -1, and
  // CB_SETCURSEL with -1 leaves no item selected, so Selected answers null and closing changes
  // nothing.
  int english = -1;
  for (size_t i = 0; i < languages_.size() && english < 0; ++i) {
    if (languages_[i].localeId == kEnglishLocale) english = static_cast<int>(i);
  }
  for (size_t i = 0; i < languages_.size() && english < 0; ++i) {
    if (languages_[i].name == "English") english = static_cast<int>(i);
  }
  SendMessageA(cbLanguage_.get(), CB_SETCURSEL, static_cast<WPARAM>(english), 0);
  return true;
}

void TfLanguage::DpiChanged() {
  TsForm::DpiChanged();
  listFont_ = MakeFont({"Tahoma", 13}, Dpi());
  SendMessageA(cbLanguage_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(listFont_.get()), TRUE);
}

void TfLanguage::ApplyTexts() {
  TeLabel1_.SetText(Tr("Please select the interface language for Kestrova Updater:"));
  AdvLabel1_.SetText(Tr("Note: You can change the selected language at any time from\rthe Settings window."));
  labWait_.SetText(Tr("Please wait, switching language..."));
  DmxButton1_.SetCaption(Tr("OK"));
}

const LanguageEntry* TfLanguage::Selected() const {
  // CB_GETCURSEL answers -1 with no selection; the range check also rejects an index the list has
  // but languages_ lacks.
  const LRESULT index = SendMessageA(cbLanguage_.get(), CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= languages_.size()) return nullptr;
  return &languages_[static_cast<size_t>(index)];
}

void TfLanguage::DmxButton1Click() {
  labWait_.SetVisible(true);
  // UpdateWindow paints the wait label now and ProcessMessages handles what is queued, so the text
  // shows before the switch in FormClose.
  UpdateWindow(labWait_.hwnd());
  ProcessMessages();
  SetModalResult(kAnswerOk);
  Close();
}

void TfLanguage::FormClose() {
  const LanguageEntry* entry = Selected();
  // Nothing to do without a selection or for the language already active; a failed switch shows no
  // locale warning.
  if (!entry || entry->localeId == TheLocalizer().CurrentLocale()) return;
  if (!SwitchLanguage(*entry)) return;
  if (SystemLocaleDiffers(TheLocalizer().CurrentLocale())) {
    MessageDialog(Tr("Your current system locale is not the same as the selected language. For a better user "
                     "experience you should change your system locale to match the language you selected."),
                  kDialogInformation, kButtonOk);
  }
}

}  // namespace kestrova

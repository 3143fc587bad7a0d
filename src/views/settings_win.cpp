/*
 * Builds the Settings window and connects its controls to a SettingsModel and to the
 * SettingsConnections callbacks. Create makes every control, fills the language list, sets the
 * texts through ApplyTexts and then loads the options; ApplyTexts runs again whenever the language
 * changes. Clicks on a check picture or its label flip one option in the model and redraw the
 * pictures. FormShow refills the ignored-updates list each time the window appears, and the list's
 * Delete key reaches lbIgnoredUpdatesKeyDown through a subclass procedure. FormClose saves the
 * options and then hands the chosen language to switchLanguageAndRestart.
 */
#include "views/settings_win.h"

#include <commctrl.h>

#include <algorithm>

#include "foundation/date_time.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "net/endpoints.h"
#include "net/endpoints_win.h"
#include "ui/dialog_layout.h"
#include "ui/dpi_scale_win.h"
#include "ui/message_dialog_win.h"

namespace kestrova {

namespace {

// Colour of the two link labels.
constexpr COLORREF kLinkColour = RGB(0, 0, 128);
// Indices of the ticked and empty box pictures in the IL_ICONS image list; ShowChecks needs at
// least four pictures there.
constexpr int kTickedPicture = 2;
constexpr int kEmptyPicture = 3;

// The control keeps only the handle, so font_ has to stay alive while the lists use it; TRUE
// redraws the control at once.
void SetControlFont(HWND control, HFONT font) {
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace

TfSettings::TfSettings(AutorunTask& autorun, SettingsConnections connections)
    : autorun_(autorun), connections_(std::move(connections)) {}

// Makes the font again for the current Dpi() and sends it to the three lists; the ignored list's
// item height is 16 design units, scaled.
void TfSettings::MakeFonts() {
  font_ = MakeFont({"Tahoma", 13}, Dpi());
  for (HWND control : {cbUpdates_, cbLanguage_, lbIgnoredUpdates_}) SetControlFont(control, font_.get());
  SendMessageA(lbIgnoredUpdates_, LB_SETITEMHEIGHT, 0, Scale(16));
}

// The base form reacts first, then the list fonts and item height are rebuilt for the new scale.
void TfSettings::DpiChanged() {
  TsForm::DpiChanged();
  MakeFonts();
}

bool TfSettings::Create() {
  // 611 × 490 is the design size; when the form cannot be made, no control is created and Create
  // answers false.
  if (!CreateForm("TfSettings", Tr("Settings"), 611, 490)) return false;
  ilIcons_ = LoadImageList("IL_ICONS", 20, 20);
  const HINSTANCE instance = GetModuleHandleA(nullptr);

  // One row per option: the check picture, its label, their tops and the handler that both of them
  // call, so clicking the text flips the option too.
  const struct {
    TTransparentImage* check;
    TLabel* label;
    int top;
    int labelTop;
    void (TfSettings::*click)();
  } options[] = {
      {&icbAutoUpdate_, &label5_, 44, 46, &TfSettings::cbAutoUpdateClick},
      {&icbDelShortcuts_, &label6_, 69, 70, &TfSettings::cbDelShortcutsClick},
      {&icbNewsAll_, &label7_, 93, 94, &TfSettings::cbNewsAllClick},
  };
  for (const auto& o : options) {
    o.check->Create(hwnd(), 9, o.top, 20, 20);
    o.check->SetBackdrop(hwnd());
    o.check->SetHandCursor(true);
    // The member-function pointer is copied into the lambda, so the table itself can go out of
    // scope.
    o.check->OnClick = [this, click = o.click] { (this->*click)(); };
    // The label's text is read when the function is called, so it follows later ApplyTexts calls.
    o.check->SetCheck([label = o.label] { return label->Text(); });
    o.label->Create(hwnd(), 34, o.labelTop, 559, 18);
    o.label->SetFont("Tahoma", 13);
    o.label->SetOpaque(RGB(255, 255, 255));
    o.label->OnClick = [this, click = o.click] { (this->*click)(); };
  }
  // The captions of the interval list, the language list and the ignored-updates list.
  const struct {
    TLabel* label;
    int left, top, width, height;
  } plain[] = {{&label1_, 12, 132, 200, 16}, {&label3_, 12, 163, 200, 16}, {&label2_, 12, 260, 584, 18}};
  for (const auto& p : plain) {
    p.label->Create(hwnd(), p.left, p.top, p.width, p.height);
    p.label->SetFont("Tahoma", 13);
    p.label->SetOpaque(RGB(255, 255, 255));
  }
  // The "Other languages" and "Suggest a new application" links share one style: link colour,
  // white background and a hand cursor.
  for (auto [link, left, top, width] :
       {std::tuple{&label4_, 449, 164, 146}, std::tuple{&lSuggesy_, 12, 226, 582}}) {
    link->Create(hwnd(), left, top, width, 16);
    link->SetFont("Tahoma", 13, false, true);
    link->SetTextColour(kLinkColour);
    link->SetOpaque(RGB(255, 255, 255));
    link->SetHandCursor(true);
  }
  label4_.OnClick = [this] { Label4Click(); };
  lSuggesy_.OnClick = [this] { lSuggesyClick(); };
  // Both links become Tab stops, and screen readers get each one's current text with the link
  // role.
  for (TLabel* link : {&label4_, &lSuggesy_}) {
    MakeFocusStop(link->hwnd());
    Keys().Name(
        link->hwnd(), [link] { return link->Text(); }, ROLE_SYSTEM_LINK);
  }

  // The drop-down height includes the opened list.
  cbUpdates_ = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0,
                               0, 0, hwnd(), nullptr, instance, nullptr);
  cbLanguage_ =
      CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                      0, 0, 0, 0, hwnd(), nullptr, instance, nullptr);
  lbIgnoredUpdates_ =
      CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
                      0, 0, 0, hwnd(), nullptr, instance, nullptr);
  // PlaceDesign converts the design rectangles to the form's Dpi().
  PlaceDesign(cbUpdates_, DesignRect{219, 129, 221, 120}, Dpi());
  PlaceDesign(cbLanguage_, DesignRect{219, 161, 221, 200}, Dpi());
  PlaceDesign(lbIgnoredUpdates_, DesignRect{12, 288, 586, 157}, Dpi());
  // Comes after the three CreateWindowExA calls because it sends messages to their handles.
  MakeFonts();
  // Subclass id 1 and `this` as reference data; ListBoxProcedure casts the data back and removes
  // the subclass with the same id.
  SetWindowSubclass(lbIgnoredUpdates_, ListBoxProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
  // The lists' labels are drawn by the program: screen readers learn their names here.
  Keys().Name(cbUpdates_, [this] { return label1_.Text(); });
  Keys().Name(cbLanguage_, [this] { return label3_.Text(); });
  Keys().Name(lbIgnoredUpdates_, [this] { return label2_.Text(); });

  // The version label keeps its distance from the bottom edge; the Close button from the bottom
  // and right edges.
  lVersion_.Create(hwnd(), 13, 455, 200, 16);
  lVersion_.SetFont("Tahoma", 13);
  lVersion_.SetOpaque(RGB(255, 255, 255));
  lVersion_.anchorBottom = true;
  bCloseSettings_.Create(hwnd(), 482, 451, 116, 25);
  bCloseSettings_.SetFont("Tahoma", 13, true);
  bCloseSettings_.SetTextColour(RGB(255, 255, 255));
  bCloseSettings_.anchorRight = bCloseSettings_.anchorBottom = true;
  bCloseSettings_.SetHandCursor(true);
  // Closing runs FormClose, which saves the options and may switch the language.
  bCloseSettings_.OnClick = [this] { Close(); };
  SetDefaultButton(&bCloseSettings_);
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  bCloseSettings_.SetBold(true);

  // The languages of the localisation component; the current one selected, else English.
  std::vector<SettingsConnections::Language> languages;
  // The callback may be empty, and an empty result leaves one English item, so the list never ends
  // up without items.
  if (connections_.languages) languages = connections_.languages();
  if (languages.empty()) languages.push_back({"English", kEnglishLocale});
  // The list has no CBS_SORT, so each item's index matches its position in languageIds_, which
  // FormClose and ApplyTexts rely on.
  for (const auto& language : languages) {
    const int index = static_cast<int>(
        SendMessageA(cbLanguage_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(language.englishName.c_str())));
    languageIds_.push_back(language.localeId);
    // englishItem_ keeps 0 when no language is named "English".
    if (language.englishName == "English") englishItem_ = index;
  }

  // ApplyTexts must come first: it adds the interval items that LoadSettings then selects by updT.
  ApplyTexts();
  LoadSettings();
  return true;
}

void TfSettings::ApplyTexts() {
  if (!hwnd()) return;  // a language chosen before the window exists
  // Each text goes through Tr, so the active language decides it every time this runs.
  SetWindowTextA(hwnd(), Tr("Settings").c_str());
  label5_.SetText(Tr("Automatically run at Windows startup"));
  label6_.SetText(Tr("Do not create Desktop icons when updating applications"));
  label7_.SetText(Tr("Display news for all applications (not just the ones installed)"));
  label1_.SetText(Tr("Check for updates"));
  label3_.SetText(Tr("Language"));
  label4_.SetText(Tr("Other languages"));
  lSuggesy_.SetText(Tr("Suggest a new application"));
  label2_.SetText(Tr("Ignored updates (select and press Delete to remove from list)"));
  lVersion_.SetText(WithValue(Tr("Version %s"), kProgramVersion));
  bCloseSettings_.SetCaption(Tr("Close"));
  // The interval list is filled again in the new language, keeping the chosen item.
  const LRESULT interval = SendMessageA(cbUpdates_, CB_GETCURSEL, 0, 0);
  SendMessageA(cbUpdates_, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : {Tr("hourly"), Tr("daily"), Tr("weekly")})
    SendMessageA(cbUpdates_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  if (interval != CB_ERR) SendMessageA(cbUpdates_, CB_SETCURSEL, interval, 0);
  // A language chosen elsewhere (the first-run dialog) is the one the list shows, so that closing the
  // window does not switch back.
  const int current = connections_.currentLocaleId ? connections_.currentLocaleId() : kEnglishLocale;
  const auto selected = std::find(languageIds_.begin(), languageIds_.end(), current);
  SendMessageA(cbLanguage_, CB_SETCURSEL,
               selected != languageIds_.end() ? selected - languageIds_.begin() : englishItem_, 0);
  // Erases and repaints the whole form so that texts the form draws itself also show the new
  // language.
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void TfSettings::LoadSettings() {
  // Reads the stored options from Registry(); values missing there keep their defaults.
  model_.Load(Registry());
  ShowChecks();
  // updT is used directly as the item index: 0 hourly, 1 daily, 2 weekly, in the order ApplyTexts
  // adds them.
  SendMessageA(cbUpdates_, CB_SETCURSEL, model_.values().updT, 0);
}

void TfSettings::ShowChecks() {
  // With fewer than four pictures neither the checked state nor the pictures are updated.
  if (ilIcons_.Count() <= kEmptyPicture) return;
  const UserSettings& v = model_.values();
  icbAutoUpdate_.SetChecked(v.autoUpdate);
  icbDelShortcuts_.SetChecked(v.delShortcuts);
  icbNewsAll_.SetChecked(v.nfa);
  icbAutoUpdate_.SetPicture(ilIcons_.Picture(v.autoUpdate ? kTickedPicture : kEmptyPicture));
  icbDelShortcuts_.SetPicture(ilIcons_.Picture(v.delShortcuts ? kTickedPicture : kEmptyPicture));
  icbNewsAll_.SetPicture(ilIcons_.Picture(v.nfa ? kTickedPicture : kEmptyPicture));
}

void TfSettings::FormShow() {
  // The items go before the entries behind their data are freed, so no item keeps pointing at a
  // freed entry.
  SendMessageA(lbIgnoredUpdates_, LB_RESETCONTENT, 0, 0);
  ignoredEntries_.clear();
  if (!connections_.ignoredUpdates) return;
  // Each entry is moved into its own heap object; the unique_ptr keeps its address fixed when the
  // vector grows, so the item data stays valid.
  for (IgnoredEntry& entry : connections_.ignoredUpdates()) {
    const LRESULT item =
        SendMessageA(lbIgnoredUpdates_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
    // LB_ERR or LB_ERRSPACE: the entry is dropped and not kept.
    if (item < 0) continue;
    ignoredEntries_.push_back(std::make_unique<IgnoredEntry>(std::move(entry)));
    SendMessageA(lbIgnoredUpdates_, LB_SETITEMDATA, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(ignoredEntries_.back().get()));
  }
}

void TfSettings::cbAutoUpdateClick() {
  const bool warn = model_.ToggleAutoUpdate();
  ShowChecks();
  if (warn) MessageDialog(Tr(kAutorunOffMessage), kDialogInformation, kButtonOk);
}

void TfSettings::cbDelShortcutsClick() {
  model_.ToggleDelShortcuts();
  ShowChecks();
}

void TfSettings::cbNewsAllClick() {
  model_.ToggleNewsAll();
  ShowChecks();
}

void TfSettings::lSuggesyClick() {
  if (connections_.suggestApps) connections_.suggestApps();
}

void TfSettings::Label4Click() { OpenWithShell(BaseAddress() + "/htm/translations/"); }

// Only Delete acts; with no selected item LB_GETCURSEL gives LB_ERR and the key does nothing.
void TfSettings::lbIgnoredUpdatesKeyDown(WPARAM key) {
  if (key != VK_DELETE) return;
  const LRESULT item = SendMessageA(lbIgnoredUpdates_, LB_GETCURSEL, 0, 0);
  if (item < 0) return;
  const auto* entry = reinterpret_cast<const IgnoredEntry*>(
      SendMessageA(lbIgnoredUpdates_, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
  // The item data is looked up among the owned entries, so a pointer that is not one of them leads
  // to no action.
  const auto owned = std::find_if(ignoredEntries_.begin(), ignoredEntries_.end(),
                                  [entry](const auto& held) { return held.get() == entry; });
  if (owned == ignoredEntries_.end()) return;
  // The callback runs before erase destroys the entry that `entry` points at.
  if (connections_.deleteIgnoredUpdate) connections_.deleteIgnoredUpdate(*entry);
  SendMessageA(lbIgnoredUpdates_, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
  ignoredEntries_.erase(owned);
}

void TfSettings::SaveSettings() {
  // The selected interval becomes updT; SettingsModel::Save also sets "uTime" to now.
  const int index = static_cast<int>(SendMessageA(cbUpdates_, CB_GETCURSEL, 0, 0));
  model_.Save(Registry(), autorun_, index, NowDateTime());
}

void TfSettings::FormClose() {
  // Saving comes before the language switch, because the switch may restart the program.
  SaveSettings();
  const int item = static_cast<int>(SendMessageA(cbLanguage_, CB_GETCURSEL, 0, 0));
  // CB_ERR (-1) and any index past languageIds_ are left out, so only a listed locale id is passed
  // on.
  if (item >= 0 && item < static_cast<int>(languageIds_.size()) && connections_.switchLanguageAndRestart)
    connections_.switchLanguageAndRestart(languageIds_[static_cast<size_t>(item)]);
}

LRESULT TfSettings::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Black text in the drop-down lists and the list box; Default still supplies the background
  // brush that is returned.
  if (msg == WM_CTLCOLORLISTBOX) {
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
    return Default(msg, wParam, lParam);
  }
  return TsForm::OnMessage(msg, wParam, lParam);
}

// noexcept: an exception from the key handler is reported here and does not leave the callback.
LRESULT CALLBACK TfSettings::ListBoxProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self) noexcept {
  if (msg == WM_KEYDOWN) {
    try {
      reinterpret_cast<TfSettings*>(self)->lbIgnoredUpdatesKeyDown(wParam);
    } catch (...) {
      ReportCurrentException();
    }
  }
  // The subclass is removed on WM_NCDESTROY, the last message the list receives, and the message
  // is still passed on below.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, ListBoxProcedure, 1);
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace kestrova

/*
 * Shows the installed applications as rows that the user can mark as suggestions, with a search
 * field and a "hide Microsoft" option. ShowSuggestApps scans the applications, creates the modal
 * dialog, fills it and starts an icon thread that delivers icons through IconReady.
 * FillSuggestList builds the first rows at once and a one-millisecond timer builds the rest in
 * turns. Each row is a TReplicatorSuggest whose parent is either the scroll box sbApps_ (shown) or
 * the hidden panel pnHideApps_ (filtered out); the search only moves rows between the two. Each
 * record's suggestRow points back at its row and is set to null whenever rows are destroyed.
 */
#include "views/suggest_apps_win.h"

#include <algorithm>

#include "catalogue/installed_apps_win.h"
#include "catalogue/suggestions.h"
#include "catalogue/suggestions_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "localisation/localizer.h"
#include "ui/dialog_layout.h"
#include "ui/dpi_scale_win.h"
#include "ui/message_dialog_win.h"
#include "ui/picture_win.h"

namespace kestrova {

namespace {

// Design-unit gap below each row; one row takes Scale(kHeight + kRowGap) of the content height.
constexpr int kRowGap = 5;
// A 32 × 32 icon box at (5, 4) in design units, scaled before use.
constexpr RECT kIconPlace{5, 4, 5 + 32, 4 + 32};  // in a row

// Stands in when records_ is null, so loops over the records run zero times.
const InstalledAppList& NoRecords() {
  static const InstalledAppList none;
  return none;
}
// More than the list shows at once; the rest follows in turns short enough for the dialog to answer
// its messages in between.
constexpr size_t kFirstRows = 10;
constexpr size_t kRowsPerTurn = 20;
constexpr int kTickedPicture = 2;
constexpr int kEmptyPicture = 3;
// The scroll bar sits 4 units right of the list, at x = 20 + 507 + 4 = 531.
constexpr int kListLeft = 20, kListTop = 112, kListWidth = 507, kListHeight = 308;

// The "Undo" faces: the "Suggest" faces in grey, so a marked row reads as done.
Image32 Greyed(const Image32& face) {
  // The copy is greyed and the face passed in is left unchanged.
  Image32 grey = face;
  for (int y = 0; y < grey.height; ++y) {
    for (int x = 0; x < grey.width; ++x) {
      std::uint8_t* p = grey.Pixel(x, y);
      // The weights add up to 256, so the shift divides by 256: (200, 100, 50) gives (5800 + 15000
      // + 3850) >> 8 = 96.
      const int luma = (p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8;
      // Adding 40 lightens the face: black becomes 40, white gives 295 and is capped at 255.
      const std::uint8_t value = static_cast<std::uint8_t>(std::min(255, luma + 40));
      // Only the first three bytes of each pixel change.
      p[0] = p[1] = p[2] = value;
    }
  }
  return grey;
}

}  // namespace

// The row keeps pointers to the record and to the dialog's font holder, so both have to outlive
// it; a font that MakeFonts makes again is picked up in the next Paint.
bool TReplicatorSuggest::Create(HWND parent, int top, int width, TOneInstalledApp& record,
                                const UniqueFont& nameFont) {
  record_ = &record;
  nameFont_ = &nameFont;
  WindowSpec desc = WindowSpec::Child("TReplicatorSuggest", parent, 0, 0, 0, 0, WS_CLIPCHILDREN);
  // The name is drawn; the window's text carries it for screen readers (and the tests).
  desc.caption = record.displayName.c_str();
  if (!CreateWindowFor(desc)) return false;
  ForgetDesign(hwnd());
  // The row starts at `top` in its parent, as wide as given, with its height scaled.
  SetBounds(0, top, width, Scale(kHeight));
  anchorRight = true;
  // At 355 in a row of 475, kept at that distance from the right edge in a wider row.
  suggestButton_.Create(hwnd(), Unscaled(width, Dpi()) - (kWidth - 355), 7, 116, 25, Tr("Suggest"));
  suggestButton_.anchorRight = true;
  suggestButton_.SetFont("Tahoma", 13, true);
  suggestButton_.SetHandCursor(true);
  // The name is made when a screen reader asks for it, so it follows the row's marked state.
  suggestButton_.SetAccessibleNameFrom([this] {
    return WithValue(IsMarked(record_->suggestState) ? Tr("Undo suggesting %s") : Tr("Suggest %s"),
                     record_->displayName);
  });
  return true;
}

// The row does not own the icon; the record's icon holder does. Only the icon box is redrawn, with
// no erase.
void TReplicatorSuggest::SetIcon(HICON icon) {
  icon_ = icon;
  const RECT r = ScaledRect(kIconPlace, Dpi());
  InvalidateRect(hwnd(), &r, FALSE);
}

// Paints white with a one-unit grey frame, the icon when there is one, then the name in nameFont_.
void TReplicatorSuggest::Paint(HDC dc) {
  const int w = ClientWidth(), h = ClientHeight();
  FillSolid(dc, RECT{0, 0, w, h}, RGB(255, 255, 255));
  FrameSolid(dc, RECT{0, 0, w, h}, RGB(220, 220, 220), Scale(1));
  const RECT icon = ScaledRect(kIconPlace, Dpi());
  if (icon_)
    DrawIconEx(dc, icon.left, icon.top, icon_, icon.right - icon.left, icon.bottom - icon.top, 0, nullptr,
               DI_NORMAL);
  SelectScope select(dc, nameFont_ ? nameFont_->get() : nullptr);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(60, 60, 60));
  // The name box ends at design x 355, where the Suggest button starts, and a longer name is cut
  // with an ellipsis.
  RECT name = ScaledRect(RECT{40, 11, 40 + 315, 11 + 17}, Dpi());
  DrawTextA(dc, record_->displayName.c_str(), -1, &name,
            DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

TfSuggestApps::TfSuggestApps() = default;

// Every record's link is set to null, not only the links of built rows, so no record is left
// pointing at a destroyed row.
TfSuggestApps::~TfSuggestApps() {
  ClearRows();
  if (records_) {
    for (auto& record : *records_) record->suggestRow = nullptr;
  }
}

bool TfSuggestApps::Create() {
  if (!CreateForm("TfSuggestApps", Tr("Suggest a new application"), 556, 472)) return false;
  ilIcons_ = LoadImageList("IL_ICONS", 20, 20);
  const ImageList& buttons = DefaultButtonFaces();
  // Faces 0 and 1 are the plain Suggest faces and 2 and 3 their grey Undo copies; with fewer than
  // two source faces the list stays empty, and the Count() == 4 checks then skip setting faces.
  if (buttons.Count() >= 2) {
    suggestFaces_.Add(buttons.Picture(0));
    suggestFaces_.Add(buttons.Picture(1));
    suggestFaces_.Add(buttons.Picture(0).Mapped(Greyed));
    suggestFaces_.Add(buttons.Picture(1).Mapped(Greyed));
  }

  const HINSTANCE instance = GetModuleHandleA(nullptr);
  eSearch_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | ES_AUTOHSCROLL, 0, 0, 0,
                             0, hwnd(), nullptr, instance, nullptr);
  PlaceDesign(eSearch_, DesignRect{kListLeft, 80, 260, 22}, Dpi());
  // The hint lies over the field's text area, inside the field.
  stHint_.Create(eSearch_, 3, 2, 200, 15, Tr("Search for an application"));
  stHint_.SetFont("Tahoma", 13);
  stHint_.SetTextColour(RGB(150, 150, 150));
  stHint_.SetOpaque(RGB(255, 255, 255));
  stHint_.OnClick = [this] { SetFocus(eSearch_); };
  Keys().Name(eSearch_, [] { return Tr("Search for an application"); });

  // sbApps_ holds the shown rows; scApps_ scrolls it through SetScrollBox.
  sbApps_.Create(hwnd(), kListLeft, kListTop, kListWidth, kListHeight);
  scApps_.Create(hwnd(), kListLeft + kListWidth + 4, kListTop, 20, kListHeight);
  scApps_.SetScrollBarBitmap(LoadScaledPicture("SCROLL_TRACK"));
  scApps_.SetTrackerBitmap(LoadScaledPicture("SCROLL_TRACKER"));
  scApps_.SetScrollBarHead(8);
  scApps_.SetTrackerHead(8);
  scApps_.SetBackdrop(hwnd());
  scApps_.SetScrollBox(&sbApps_);
  MakeFonts();
  // Off until FillSuggestList finds records left; each tick builds up to kRowsPerTurn rows and
  // stops the timer once every record has been handled.
  rowsTimer_.SetEnabled(false);
  rowsTimer_.SetInterval(1);
  rowsTimer_.SetOnTimer([this] {
    BuildRows(kRowsPerTurn);
    if (RowsComplete()) rowsTimer_.SetEnabled(false);
  });
  // Invisible parking panel: rows the search does not match are its children.
  pnHideApps_.Create(hwnd(), 0, 0, kListWidth, 10);
  pnHideApps_.SetVisible(false);

  iCbHideMicrosoft_.Create(hwnd(), kListLeft, 428, 20, 20);
  iCbHideMicrosoft_.SetBackdrop(hwnd());
  iCbHideMicrosoft_.SetHandCursor(true);
  iCbHideMicrosoft_.OnClick = [this] { iCbHideMicrosoftClick(); };
  iCbHideMicrosoft_.SetCheck([this] { return lHideMicrosoft_.Text(); });
  lHideMicrosoft_.Create(hwnd(), kListLeft + 25, 430, 250, 17, Tr("Hide all Microsoft applications"));
  lHideMicrosoft_.SetFont("Tahoma", 13);
  lHideMicrosoft_.SetOpaque(RGB(255, 255, 255));
  lHideMicrosoft_.OnClick = [this] { iCbHideMicrosoftClick(); };

  // 556 − 20 − 120 = 416, so the button ends 20 units from the right edge.
  bDone_.Create(hwnd(), 556 - 20 - 120, 424, 120, 30, Tr("Done"));
  const ImageList install = LoadImageList("BTN_INSTALL", 120, 30);
  // The install faces are used only when the image list holds exactly two pictures.
  if (install.Count() == 2) bDone_.SetFaces(install.Picture(0), install.Picture(1));
  bDone_.SetFont("Tahoma", 13, true);
  bDone_.SetHandCursor(true);
  bDone_.OnClick = [this] { bDoneClick(); };
  SetDefaultButton(&bDone_);
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  bDone_.SetBold(true);

  // Read before any rows are built, because BuildRows skips Microsoft applications by this flag.
  hideMicrosoft_ = ReadHideMicrosoft(Registry());
  ShowHideMicrosoft();
  return true;
}

// Two lines at most: a wide Tahoma substitute or a long translation wraps instead of being cut
// off.
std::vector<DrawnText> TfSuggestApps::DrawnTexts() {
  // Two lines at most: a wide substitute for Tahoma, or a long translation, wraps instead of cutting it.
  return {DrawnText{Tr("What new applications would you like Kestrova to monitor in the future?"),
                    headingFont_.get(), DT_LEFT | DT_WORDBREAK,
                    ScaledRect(RECT{kListLeft, 40, 556 - 20, 74}, Dpi())}};
}

// Heading and names use the same style but separate fonts; one scroll step is one row plus its
// gap.
void TfSuggestApps::MakeFonts() {
  headingFont_ = MakeFont({"Tahoma", 13, true}, Dpi());
  nameFont_ = MakeFont({"Tahoma", 13, true}, Dpi());
  searchFont_ = MakeFont({"Tahoma", 13}, Dpi());
  SendMessageA(eSearch_, WM_SETFONT, reinterpret_cast<WPARAM>(searchFont_.get()), TRUE);
  scApps_.Model().SetSmallChange(Scale(TReplicatorSuggest::kHeight + kRowGap));
}

// The scroll position goes back to 0 before the rows are stacked again with the new scaled
// heights.
void TfSuggestApps::DpiChanged() {
  TsForm::DpiChanged();
  MakeFonts();
  scApps_.SetPosition(0);
  PlaceShownRows();
}

// Stacks only the rows in sbApps_, in record order, and recomputes the content height from zero;
// three shown rows give 3 × Scale(kHeight + kRowGap).
void TfSuggestApps::PlaceShownRows() {
  TWheelScrollObject& coupling = scApps_.Coupling();
  coupling.state.contentHeight = 0;
  const int width = sbApps_.ClientWidth();
  for (auto& record : records_ ? *records_ : NoRecords()) {
    auto* row = static_cast<TReplicatorSuggest*>(record->suggestRow);
    if (!row || GetParent(row->hwnd()) != sbApps_.hwnd()) continue;
    row->SetBounds(0, coupling.state.contentHeight, width, Scale(TReplicatorSuggest::kHeight));
    coupling.state.contentHeight += Scale(TReplicatorSuggest::kHeight + kRowGap);
  }
  UpdateScrollRange(coupling);
}

void TfSuggestApps::FormPaint(HDC dc) {
  SelectScope select(dc, headingFont_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(40, 40, 40));
  const DrawnText heading = DrawnTexts().front();
  RECT r = heading.box;
  DrawTextA(dc, heading.text.c_str(), -1, &r, heading.format | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void TfSuggestApps::ShowHideMicrosoft() {
  iCbHideMicrosoft_.SetChecked(hideMicrosoft_);
  if (ilIcons_.Count() > kEmptyPicture)
    iCbHideMicrosoft_.SetPicture(ilIcons_.Picture(hideMicrosoft_ ? kTickedPicture : kEmptyPicture));
}

// Back links are set to null before the rows are destroyed; the "not found" label goes as well.
void TfSuggestApps::ClearRows() {
  for (auto& row : rows_) row->record().suggestRow = nullptr;
  rows_.clear();
  notFound_.reset();
}

// A null list is ignored; otherwise the search is dropped and the rows are rebuilt from the first
// record.
void TfSuggestApps::FillSuggestList(InstalledAppList* records) {
  if (!records) return;
  records_ = records;
  nextRecord_ = 0;
  search_.clear();
  searched_ = false;
  TWheelScrollObject& coupling = scApps_.Coupling();
  // The list is hidden while it is rebuilt and shown again after the first kFirstRows rows exist.
  BeginRowsUpdate(sbApps_);
  sbApps_.SetVisible(false);
  scApps_.SetVisible(false);
  scApps_.SetPosition(0);
  coupling.state.contentHeight = 0;
  ClearRows();
  BuildRows(kFirstRows);
  sbApps_.SetVisible(true);
  EndRowsUpdate(sbApps_);
  // The timer runs only when records remain after the first turn.
  rowsTimer_.SetEnabled(!RowsComplete());
}

void TfSuggestApps::BuildRows(size_t count) {
  TWheelScrollObject& coupling = scApps_.Coupling();
  const int width = sbApps_.ClientWidth();
  // `built` counts created rows only; records that are skipped or whose row fails still advance
  // nextRecord_, so a turn may pass over more than `count` records.
  for (size_t built = 0; nextRecord_ < records_->size() && built < count;) {
    TOneInstalledApp& record = *(*records_)[nextRecord_++];
    if (hideMicrosoft_ && IsMicrosoftApp(record.displayName)) continue;
    if (record.listed == 0) continue;
    // A row the search does not match waits in the parking panel, as the filter leaves it.
    const bool shown = MatchesSearch(record.displayName, search_);
    auto row = std::make_unique<TReplicatorSuggest>();
    // A parked row gets the current height as its top but does not add to it; PlaceShownRows
    // places it when a search shows it.
    if (!row->Create(shown ? sbApps_.hwnd() : pnHideApps_.hwnd(), coupling.state.contentHeight, width, record,
                     nameFont_))
      continue;
    if (suggestFaces_.Count() == 4)
      row->suggestButton().SetFaces(suggestFaces_.Picture(0), suggestFaces_.Picture(1));
    TReplicatorSuggest* raw = row.get();
    // The raw pointer is enough: the row is owned by rows_, and the button with its handler lives
    // inside the row.
    row->suggestButton().OnClick = [this, raw] { ToggleSuggestion(*raw); };
    MakeFocusStop(row->suggestButton().hwnd());
    row->suggestButton().SetFocusCue(Keys().CuesShown());
    record.suggestRow = raw;
    if (record.icon) row->SetIcon(static_cast<HICON>(record.icon.get()));
    // A mark stored in the record is shown again after a rebuild.
    if (IsMarked(record.suggestState)) ShowMarked(*row, true);
    if (shown) coupling.state.contentHeight += Scale(TReplicatorSuggest::kHeight + kRowGap);
    rows_.push_back(std::move(row));
    ++built;
  }
  // Runs after every turn, so a search that matches nothing reports it once the last turn is done.
  ShowNotFoundWhenEmpty();
  UpdateScrollRange(coupling);
}

void TfSuggestApps::ShowNotFoundWhenEmpty() {
  // Only a search says that nothing is there, and only once every row exists to be matched.
  if (!searched_ || !RowsComplete() || notFound_ || scApps_.Coupling().state.contentHeight != 0) return;
  notFound_ = std::make_unique<TLabel>();
  notFound_->Create(sbApps_.hwnd(), 45, 12, 430, 200, Tr(kSuggestNotInstalled));
  notFound_->SetFont("Tahoma", 13, true);
  notFound_->SetFormat(DT_LEFT | DT_WORDBREAK);
  notFound_->SetOpaque(RGB(255, 255, 255));
  notFound_->anchorRight = true;
}

void TfSuggestApps::FilterSuggestList(const std::string& text) {
  if (!records_) return;
  // The rows built so far are placed now; the rest are placed by the same search as their turns build
  // them.
  search_ = LowerAscii(text);
  // From now on BuildRows also places new rows by this search.
  searched_ = true;
  scApps_.SetPosition(0);
  BeginRowsUpdate(sbApps_);
  // Every row is parked first, so rows that no longer match leave the list; rows not yet built are
  // skipped below.
  for (auto& row : rows_) SetParent(row->hwnd(), pnHideApps_.hwnd());
  notFound_.reset();
  for (auto& record : *records_) {
    if (record->listed == 0 || !record->suggestRow) continue;
    if (!MatchesSearch(record->displayName, search_)) continue;
    SetParent(static_cast<TReplicatorSuggest*>(record->suggestRow)->hwnd(), sbApps_.hwnd());
  }
  PlaceShownRows();
  ShowNotFoundWhenEmpty();
  EndRowsUpdate(sbApps_);
}

void TfSuggestApps::ShowMarked(TReplicatorSuggest& row, bool marked) {
  TImageButton& button = row.suggestButton();
  // Faces 2 and 3 are the grey Undo pair.
  const int first = marked ? 2 : 0;
  if (suggestFaces_.Count() == 4)
    button.SetFaces(suggestFaces_.Picture(first), suggestFaces_.Picture(first + 1));
  button.SetCaption(marked ? Tr("Undo") : Tr("Suggest"));
  // The window text is empty while unmarked, so the button's accessible name then comes from its
  // name function.
  SetWindowTextA(button.hwnd(), marked ? Tr("Undo this suggestion").c_str() : "");
  button.Invalidate();
}

void TfSuggestApps::ToggleSuggestion(TReplicatorSuggest& row) {
  // The new state is worked out before the store is changed.
  const bool marked = !IsMarked(row.record().suggestState);
  ShowMarked(row, marked);
  // The qualified name calls the free function that writes the mark, not this member.
  kestrova::ToggleSuggestion(Registry(), row.record());
}

// Rows built later pick up the icon in BuildRows, so only an existing row needs updating.
void TfSuggestApps::IconReady(TOneInstalledApp& record) {
  if (record.suggestRow)
    static_cast<TReplicatorSuggest*>(record.suggestRow)->SetIcon(static_cast<HICON>(record.icon.get()));
}

// Sends the marked suggestions, thanks the user and ends the modal loop with OK.
void TfSuggestApps::bDoneClick() {
  SubmitSuggestions();
  MessageDialog(Tr(kSuggestThanks), kDialogInformation, kButtonOk);
  SetModalResult(kAnswerOk);
}

void TfSuggestApps::iCbHideMicrosoftClick() {
  // Clearing the text raises EN_CHANGE, so the filter runs on the old rows before the rebuild
  // below.
  SetWindowTextA(eSearch_, "");
  hideMicrosoft_ = !hideMicrosoft_;
  WriteHideMicrosoft(Registry(), hideMicrosoft_);
  ShowHideMicrosoft();
  FillSuggestList(records_);
}

void TfSuggestApps::SearchChanged() {
  // 255 characters at most, plus the terminator; longer text is cut.
  char text[256] = {};
  GetWindowTextA(eSearch_, text, sizeof text);
  stHint_.SetVisible(text[0] == '\0');
  FilterSuggestList(text);
}

void TfSuggestApps::FocusStopEntered(HWND stop) {
  // A row's button reached by Tab is scrolled into the list's view.
  if (GetParent(GetParent(stop)) != sbApps_.hwnd()) return;
  const RECT row = Window::FromHandle(GetParent(stop))->BoundsInParent();
  const int height = sbApps_.ClientHeight();
  int move = 0;
  if (row.top < 0) move = row.top;
  // Example: a top at −20 scrolls up by 20; a bottom 15 past the view scrolls down by 15. When the
  // row is taller than the view, the bottom wins.
  if (row.bottom > height) move = row.bottom - height;
  if (move != 0) scApps_.SetPosition(scApps_.Position() + move);
}

std::vector<TReplicatorSuggest*> TfSuggestApps::ShownRows() const {
  std::vector<TReplicatorSuggest*> shown;
  for (const auto& row : rows_)
    if (GetParent(row->hwnd()) == sbApps_.hwnd()) shown.push_back(row.get());
  // Sorted by top, so the vector follows the screen order and not the build order.
  std::sort(shown.begin(), shown.end(), [](TReplicatorSuggest* a, TReplicatorSuggest* b) {
    return a->BoundsInParent().top < b->BoundsInParent().top;
  });
  return shown;
}

// The first built row with that exact name, or nullptr when none has been built yet.
TReplicatorSuggest* TfSuggestApps::RowOf(const std::string& displayName) const {
  for (const auto& row : rows_)
    if (row->record().displayName == displayName) return row.get();
  return nullptr;
}

LRESULT TfSuggestApps::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only changes in the search field are handled here; any other command goes to the base form.
  if (msg == WM_COMMAND && reinterpret_cast<HWND>(lParam) == eSearch_ && HIWORD(wParam) == EN_CHANGE) {
    SearchChanged();
    return 0;
  }
  return TsForm::OnMessage(msg, wParam, lParam);
}

// The inner scope ends the icon thread and the dialog before FreeInstalledApps, so neither can
// touch freed records.
void ShowSuggestApps(const std::vector<std::string>& catalogueNames, HICON fallbackIcon,
                     const std::function<void(TfSuggestApps&)>& shown) {
  InstalledAppList list;
  ScanInstalledApps(list);
  PrepareSuggestionCandidates(list, Registry(), catalogueNames, DisplayNameLess);
  {
    TfSuggestApps dialog;
    if (!dialog.Create()) return;
    dialog.FillSuggestList(&list);
    TIconThread icons(
        list, [&dialog](TOneInstalledApp& record) { dialog.IconReady(record); }, fallbackIcon);
    icons.Resume();
    // Lets the caller reach the dialog after it is filled and before the modal loop starts.
    if (shown) shown(dialog);
    dialog.ShowModal();
    // The thread is stopped and joined before the dialog it reports to is destroyed.
    icons.Terminate();
    icons.WaitFor();
  }
  FreeInstalledApps(list);
}

}  // namespace kestrova

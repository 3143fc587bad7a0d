/*
 * Draws and drives a list whose rows are either news entries (news_) or applications (apps_).
 * SetNews and SetApps both go through ClearApps, so at most one of the two holds rows, and a
 * non-empty news_ switches every per-row method to news mode. Places inside a row come from
 * PartPlace or NewsPartPlace at the current client width and DPI; ToRect turns them into client
 * coordinates from the row's top. The shared state is highlightRow_ with highlightPart_ or
 * highlightNews_ for the button under the mouse, and focusPart_ for the keyboard's button within
 * the focused row. Clicks and keys build closures bound to the row's record. Accessibility queries
 * address a row's buttons by slot in kKeyParts.
 */
#include "views/app_row_list_win.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "catalogue/app_icons_win.h"
#include "localisation/localizer.h"
#include "ui/dpi_scale.h"
#include "ui/dpi_scale_win.h"
#include "ui/picture_win.h"

namespace kestrova {

namespace {

// The grey used for application names and news titles alike.
constexpr COLORREF kNameColour = RGB(124, 124, 124);

// The buttons of a news row: whether each shows, and its caption.
std::array<std::tuple<NewsPart, bool, std::string>, 2> NewsCaptions(const NewsRow& news) {
  // Review comes before Video, and both captions are translated at each call, so they follow the
  // current language.
  return {std::tuple{NewsPart::Review, news.reviewButton, Tr("review")},
          std::tuple{NewsPart::Video, news.videoButton, Tr("video")}};
}

// A part is placed relative to its row. Example: part {10, 5, 32, 32} at top 100 gives {10, 105,
// 42, 137}.
RECT ToRect(const PartRect& part, int top) {
  return RECT{part.left, top + part.top, part.left + part.width, top + part.top + part.height};
}

void DrawCaption(HDC dc, HFONT font, COLORREF colour, const std::string& text, RECT box, UINT format) {
  // SelectScope puts the previous font back on return. DT_NOPREFIX shows an ampersand as itself
  // instead of an underline.
  SelectScope select(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

// A picture of `list` filling its part of the row (its size scaled with the DPI).
void DrawFrom(const ImageList* list, HDC dc, int index, const PartRect& place, int top) {
  // A missing list or an index outside it draws nothing.
  if (list && index >= 0 && index < list->Count()) list->DrawStretched(dc, index, ToRect(place, top));
}

// The application's own icon, made for the size of its part.
void DrawAppIcon(HDC dc, const AppIcon& picture, const PartRect& place, int top) {
  // The icon is chosen for the part's width and drawn at the part's full size.
  DrawIconEx(dc, place.left, top + place.top, AppIconAt(picture, place.width), place.width, place.height, 0,
             nullptr, DI_NORMAL);
}

void DrawRowFocus(HDC dc, const RECT& rect) {
  // The box is inset by 1 px on the left, top and right and by 2 px at the bottom.
  RECT box{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 2};
  DrawFocusRect(dc, &box);
}

}  // namespace

void TAppRowList::EnsureFonts() {
  // All five fonts are made together, so nameFont_ alone shows whether they exist. DpiChanged
  // resets only it, and the next call replaces every font.
  if (nameFont_) return;
  nameFont_ = MakeFont({"Tahoma", 13, true}, Dpi());
  versionFont_ = MakeFont({"Tahoma", 11}, Dpi());
  buttonFont_ = MakeFont({"Tahoma", 13}, Dpi());
  smallerButtonFonts_[0] = MakeFont({"Tahoma", 12}, Dpi());
  smallerButtonFonts_[1] = MakeFont({"Tahoma", 11}, Dpi());
}

void TAppRowList::DpiChanged() {
  nameFont_.reset();  // made again for the new DPI at the next use
  TRowList::DpiChanged();
}

HFONT TAppRowList::ButtonFont(const std::string& caption, int width) const {
  // The candidates are the button font at 13 and the smaller ones at 12 and 11, given in that
  // order.
  return FittingFont({buttonFont_.get(), smallerButtonFonts_[0].get(), smallerButtonFonts_[1].get()}, caption,
                     width);
}

void TAppRowList::SetNews(std::vector<NewsRow> rows, const std::string& message) {
  // The old rows' links back to this list are cut before the new rows arrive.
  ClearApps();  // the part focus goes with the rows
  news_ = std::move(rows);
  for (const NewsRow& row : news_) {
    // Each news entry starts unlit and points back at this list.
    row.entry->highlighted = false;
    row.entry->row = static_cast<TRowList*>(this);
  }
  // The message is passed only when there are no rows.
  ResetRows(static_cast<int>(news_.size()), news_.empty() ? message : "");
}

void TAppRowList::SetApps(std::vector<AppPtr> apps, const std::string& message) {
  ClearApps();
  apps_ = std::move(apps);
  for (const AppPtr& app : apps_) {
    app->hovered = false;
    void* self = static_cast<TRowList*>(this);
    // Every reference of the record is set to this list. ClearApps empties them again.
    app->row = TAppRowRefs{self, self, self, self, self, self, self, self};
  }
  // No mouse highlight or keyboard part carries over to the new rows.
  highlightRow_ = -1;
  focusPart_ = RowPart::None;
  ResetRows(static_cast<int>(apps_.size()), apps_.empty() ? message : "");
}

void TAppRowList::ClearApps() {
  for (const AppPtr& app : apps_) {
    app->row = TAppRowRefs{};
    app->hovered = false;
  }
  apps_.clear();
  // News entries lose their back-pointer before the vector is cleared.
  for (const NewsRow& row : news_) row.entry->row = nullptr;
  news_.clear();
  highlightRow_ = -1;
  highlightNews_ = NewsPart::None;
  focusPart_ = RowPart::None;
  ResetRows(0);
}

int TAppRowList::RowOf(const TOneApp& app) const {
  for (size_t i = 0; i < apps_.size(); ++i) {
    // A linear search by address; -1 when the record is not listed.
    if (apps_[i].get() == &app) return static_cast<int>(i);
  }
  return -1;
}

void TAppRowList::SortRows() {
  const int focus = Model().Focus();
  // The focused record is remembered before the sort moves it. stable_sort keeps equal
  // applications in their order.
  const AppPtr focused = IsAppRow(focus) ? apps_[static_cast<std::size_t>(focus)] : nullptr;
  std::stable_sort(apps_.begin(), apps_.end(),
                   [](const AppPtr& a, const AppPtr& b) { return CompareApps(*a, *b) < 0; });
  // The keyboard stays on the application (and its button) it was on.
  if (focused) FocusPart(RowOf(*focused), focusPart_);
  Invalidate();
}

void TAppRowList::RefreshApp(const TOneApp& app) {
  // Records no longer listed are ignored.
  if (const int row = RowOf(app); row >= 0) InvalidateRow(row);
}

bool TAppRowList::IgnoreShown(const TOneApp& app) const {
  // An update shows the picture without a look at the ignore list.
  return app.updateAvailable || (isIgnored && isIgnored(app));
}

void TAppRowList::DrawNewsRow(HDC dc, int row, const RECT& rect) {
  const NewsRow& news = news_[row];
  // Hover lights the whole news row: background picture 1 instead of 0. Fewer than two pictures
  // fall back to a flat fill.
  const TOneNews& entry = *news.entry;
  const int width = rect.right - rect.left, top = rect.top;
  const bool hovered = entry.highlighted;
  if (const ImageList* status = pictures_.status; status && status->Count() > 1) {
    status->DrawStretched(dc, hovered ? 1 : 0, rect);
  } else {
    FillSolid(dc, rect, RGB(251, 251, 251));
  }
  if (news.newBadge) {
    const PartRect badge = NewsPartPlace(NewsPart::Badge, width, Dpi());
    DrawFrom(pictures_.icons, dc, kNewsBadgePicture, badge, top);
  }
  const PartRect icon = NewsPartPlace(NewsPart::Icon, width, Dpi());
  const AppIcon* picture = entry.app ? AppIconOf(*entry.app) : nullptr;
  if (picture && picture->handle) {
    DrawAppIcon(dc, *picture, icon, top);
  } else {
    // Without an icon handle, the stock picture is drawn, or the globe when the entry has no
    // application icon.
    DrawFrom(pictures_.icons, dc, picture ? picture->stockPicture : kPictureGlobe, icon, top);
  }
  // Like an application's name, the title is sized to its text; it ends where the "new" picture begins.
  RECT title = ToRect(NewsPartPlace(NewsPart::Title, width, Dpi()), top);
  // Example: if NewApp starts at 600, the title ends at 596 at 96 DPI.
  title.right = NewsPartPlace(NewsPart::NewApp, width, Dpi()).left - Scale(4);
  DrawCaption(dc, nameFont_.get(), kNameColour, entry.app ? entry.app->name : std::string(), title,
              DT_LEFT | DT_END_ELLIPSIS);
  if (news.newAppPicture && pictures_.newApp && !pictures_.newApp->Empty()) {
    // Centred in its place, as the design's picture.
    const PartRect place = NewsPartPlace(NewsPart::NewApp, width, Dpi());
    const int w = Scale(pictures_.newApp->Width()), h = Scale(pictures_.newApp->Height());
    // Example: a 40-px place with a 30-px picture puts the picture 5 px in from each side.
    DrawScaledPicture(dc, *pictures_.newApp, place.left + (place.width - w) / 2,
                      top + place.top + (place.height - h) / 2, Dpi());
  }
  for (const auto& [part, shown, caption] : NewsCaptions(news)) {
    if (!shown) continue;
    const PartRect place = NewsPartPlace(part, width, Dpi());
    // A button lights only while the mouse is over that very button on this row.
    const bool lit = highlightRow_ == row && highlightNews_ == part;
    DrawFrom(pictures_.newsButtons, dc, NewsButtonFace(part, hovered, lit), place, top);
    RECT text = ToRect(place, top);
    // The caption starts 40 design pixels into the button's face.
    text.left += Scale(40);
    DrawCaption(dc, ButtonFont(caption, text.right - text.left), RGB(0, 0, 0), caption, text,
                DT_LEFT | DT_VCENTER);
  }
}

void TAppRowList::DrawRow(HDC dc, int row, const RECT& rect, bool focused) {
  // Fonts are made before either kind of row is drawn, since both use them.
  EnsureFonts();
  if (!news_.empty()) {
    DrawNewsRow(dc, row, rect);
    if (focused) DrawRowFocus(dc, rect);
    return;
  }
  const TOneApp& app = *apps_[row];
  const int width = rect.right - rect.left, top = rect.top;
  const bool hovered = app.hovered;
  const ImageList* status = pictures_.status;
  if (const int background = RowBackground(app, hovered); status && background < status->Count()) {
    // With no list, or a background index beyond it, the row gets a flat fill.
    status->DrawStretched(dc, background, rect);
  } else {
    FillSolid(dc, rect, RGB(251, 251, 251));
  }
  const PartRect check = PartPlace(RowPart::Check, width, Dpi());
  DrawFrom(pictures_.icons, dc, CheckPicture(app), check, top);
  const PartRect icon = PartPlace(RowPart::Icon, width, Dpi());
  if (const AppIcon* picture = AppIconOf(app); picture && picture->handle) {
    DrawAppIcon(dc, *picture, icon, top);
  } else {
    DrawFrom(pictures_.icons, dc, picture ? picture->stockPicture : kPictureGlobe, icon, top);
  }
  // The name label is sized to its text; it ends where the version begins.
  RECT name = ToRect(PartPlace(RowPart::Name, width, Dpi()), top);
  // The name is cut with an ellipsis where the version's place begins.
  name.right = PartPlace(RowPart::Version, width, Dpi()).left;
  DrawCaption(dc, nameFont_.get(), kNameColour, app.name, name, DT_LEFT | DT_END_ELLIPSIS);

  // The row the keyboard is on shows what hover shows, so that Tab's way through it can be seen.
  if (hovered || focused) {
    // The version, ignore picture and Info button are drawn only on a hovered or focused row. The
    // Action button is drawn on every row.
    DrawCaption(dc, versionFont_.get(), RGB(0, 0, 0), app.catalogueVersion,
                ToRect(PartPlace(RowPart::Version, width, Dpi()), top), DT_RIGHT);
    const PartRect ignore = PartPlace(RowPart::Ignore, width, Dpi());
    DrawFrom(pictures_.icons, dc, IgnorePicture(app, isIgnored && isIgnored(app)), ignore, top);
    const PartRect info = PartPlace(RowPart::Info, width, Dpi());
    const bool infoLit = highlightRow_ == row && highlightPart_ == RowPart::Info;
    DrawFrom(pictures_.info, dc, infoLit ? 1 : 0, info, top);
    DrawCaption(dc, buttonFont_.get(), RGB(0, 0, 0), Tr("Info"), ToRect(info, top), DT_CENTER | DT_VCENTER);
  }
  const PartRect action = PartPlace(RowPart::Action, width, Dpi());
  const bool actionLit = highlightRow_ == row && highlightPart_ == RowPart::Action;
  DrawFrom(pictures_.installButtons, dc, ActionFace(app, hovered, actionLit), action, top);
  const std::string caption = ActionCaption(ActionOf(app));
  DrawCaption(dc, ButtonFont(caption, action.width), RGB(255, 255, 255), caption, ToRect(action, top),
              DT_CENTER | DT_VCENTER);
  // With a focused button, the dotted box goes around that button, one scaled pixel larger.
  // Otherwise it goes around the whole row.
  if (focused && focusPart_ != RowPart::None) {
    RECT box = ToRect(PartPlace(focusPart_, width, Dpi()), top);
    InflateRect(&box, Scale(1), Scale(1));
    DrawFocusRect(dc, &box);
  } else if (focused) {
    DrawRowFocus(dc, rect);
  }
}

void TAppRowList::RowHover(int row, bool hovered) {
  if (!news_.empty()) {
    news_[row].entry->highlighted = hovered;
    // When the mouse leaves the lit row, its button highlight is dropped.
    if (!hovered && highlightRow_ == row) highlightRow_ = -1;
    return;
  }
  apps_[row]->hovered = hovered;
  if (!hovered && highlightRow_ == row) highlightRow_ = -1;
  // Leaving a row passes -1, which empties the ignore hint.
  UpdateIgnoreHint(hovered ? row : -1);
}

void TAppRowList::UpdateIgnoreHint(int row) {
  // The tooltip is made on first use with one tool on this window. TTF_SUBCLASS lets it watch the
  // list's mouse moves itself. If creation fails, nothing is set up, and the next call tries
  // again.
  if (!tooltip_) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    tooltip_ = CreateWindowExA(
        WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!tooltip_) return;
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = hwnd();
    tool.lpszText = const_cast<char*>("");
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd();
  // With no hint shown, the tool's rect stays all zero and its text empty, so no hint can appear.
  const bool shown = row >= 0 && row < static_cast<int>(apps_.size()) && IgnoreShown(*apps_[row]);
  hint_ = shown ? IgnoreHint(*apps_[row], isIgnored && isIgnored(*apps_[row])) : "";
  if (shown) {
    const PartRect place = PartPlace(RowPart::Ignore, ClientWidth(), Dpi());
    // Example: row 3 with 40-px rows scrolled by 50 starts at y 70; place.top is added to that.
    const int top = row * Model().RowHeight() - Offset() + place.top;
    tool.rect = RECT{place.left, top, place.left + place.width, top + place.height};
  }
  SendMessageA(tooltip_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
  // The tooltip is given a pointer into hint_, so the string lives in a member, not in a local.
  tool.lpszText = hint_.data();
  SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void TAppRowList::RowMouseMove(int row, int x, int y) {
  if (!news_.empty()) {
    const NewsPart button = NewsButtonAt(x, y, ClientWidth(), Dpi(), news_[row]);
    if (row == highlightRow_ && button == highlightNews_) return;
    if (highlightRow_ >= 0 && highlightRow_ != row) InvalidateRow(highlightRow_);
    // Over no button, no row stays lit. The previous row and this row are repainted, so the old
    // highlight goes out.
    highlightRow_ = button == NewsPart::None ? -1 : row;
    highlightNews_ = button;
    InvalidateRow(row);
    return;
  }
  const TOneApp& app = *apps_[row];
  RowPart part = PartAt(x, y, ClientWidth(), Dpi(), app.hovered, IgnoreShown(app));
  // Only Action and Info light up under the mouse. Any other part counts as none.
  if (part != RowPart::Action && part != RowPart::Info) part = RowPart::None;
  // The same row and button as before need no repaint.
  if (row == highlightRow_ && part == highlightPart_) return;
  if (highlightRow_ >= 0 && highlightRow_ != row) InvalidateRow(highlightRow_);
  highlightRow_ = part == RowPart::None ? -1 : row;
  highlightPart_ = part;
  InvalidateRow(row);
}

std::function<void()> TAppRowList::Command(int row, RowCommand command, RowPart part) {
  // Without a handler, or for a row outside apps_, nothing is returned, and callers run nothing.
  if (!onCommand || row < 0 || row >= static_cast<int>(apps_.size())) return nullptr;
  const PartRect place = PartPlace(part, ClientWidth(), Dpi());
  // The part's top-left corner, in screen coordinates, is passed to the handler.
  POINT at{place.left, row * Model().RowHeight() - Offset() + place.top};
  ClientToScreen(hwnd(), &at);
  // Bound to the record: the command may rebuild the list.
  return [this, app = apps_[row], command, at] { onCommand(app, command, at); };
}

std::function<void()> TAppRowList::NewsClick(int row) {
  if (!onNewsClick || row < 0 || row >= static_cast<int>(news_.size())) return nullptr;
  // The closure keeps the entry pointer, not the row index.
  return [this, entry = news_[row].entry] { onNewsClick(entry); };
}

std::function<void()> TAppRowList::ClickAt(int row, int x, int y) {
  if (!news_.empty()) return NewsClick(row);
  const TOneApp& app = *apps_[row];
  // The click picks the command from the part under the mouse, using the same hover and ignore
  // state the row is drawn with.
  const RowPart part = PartAt(x, y, ClientWidth(), Dpi(), app.hovered, IgnoreShown(app));
  return Command(row, CommandOf(part), part);
}

void TAppRowList::PressPart(int row, RowPart part) {
  const std::function<void()> action = news_.empty() ? Command(row, CommandOf(part), part) : NewsClick(row);
  if (action) action();
}

void TAppRowList::RowSpace(int row) {
  // Space acts on the focused button, or on the check box when the row itself has the focus. Enter
  // defaults to the Action button instead.
  PressPart(row, focusPart_ == RowPart::None ? RowPart::Check : focusPart_);
}

void TAppRowList::RowEnter(int row) {
  PressPart(row, focusPart_ == RowPart::None ? RowPart::Action : focusPart_);
}

void TAppRowList::FocusRow(int row) {
  // A plain row focus, by mouse or arrow, starts on the row itself, not on one of its buttons.
  focusPart_ = RowPart::None;
  TRowList::FocusRow(row);
}

void TAppRowList::FocusPart(int row, RowPart part) {
  if (!IsAppRow(row)) return;
  FocusRow(row);
  focusPart_ = part;
  // A hidden ignore picture cannot hold the focus; the row takes it instead.
  if (part == RowPart::Ignore && !IgnoreShown(*apps_[row])) focusPart_ = RowPart::None;
  ShowFocusRow();
}

bool TAppRowList::TabWithin(bool backwards) {
  const int row = Model().Focus();
  if (!IsAppRow(row)) return false;
  // With no next part within the row, false leaves Tab to move on from the row.
  const std::optional<RowPart> next = NextKeyboardPart(focusPart_, backwards, IgnoreShown(*apps_[row]));
  if (!next) return false;
  focusPart_ = *next;
  ShowFocusRow();
  return true;
}

void TAppRowList::RowEnteredByTab(bool backwards) {
  const int row = Model().Focus();
  // Tab backwards enters a row at its last keyboard part; forwards it enters on the row itself.
  focusPart_ = backwards && IsAppRow(row) ? KeyboardParts(IgnoreShown(*apps_[row])).back() : RowPart::None;
}

void TAppRowList::FocusMovedToRow(int row) {
  // The same button on the next row; a row without an ignore picture keeps the focus on itself.
  if (focusPart_ == RowPart::Ignore && (!IsAppRow(row) || !IgnoreShown(*apps_[row])))
    focusPart_ = RowPart::None;
}

int TAppRowList::FocusedPart() {
  // The slot is the index of focusPart_ in kKeyParts, or -1 when the row itself has the focus.
  const auto at = std::find(kKeyParts.begin(), kKeyParts.end(), focusPart_);
  return at == kKeyParts.end() ? -1 : static_cast<int>(at - kKeyParts.begin());
}

bool TAppRowList::PartShown(int row, int slot) {
  if (!IsAppRow(row) || slot < 0 || slot >= static_cast<int>(kKeyParts.size())) return false;
  // Every slot counts as shown except the ignore slot, which follows IgnoreShown.
  return kKeyParts[static_cast<std::size_t>(slot)] != RowPart::Ignore || IgnoreShown(*apps_[row]);
}

std::string TAppRowList::PartName(int row, int slot) {
  if (!PartShown(row, slot)) return {};
  const TOneApp& app = *apps_[row];
  return kestrova::PartName(app, kKeyParts[static_cast<std::size_t>(slot)], isIgnored && isIgnored(app));
}

RECT TAppRowList::PartBounds(int row, int slot) {
  // Slots not shown get an empty rect. Those that are shown are placed like UpdateIgnoreHint's
  // rows, from the row's top in client coordinates.
  if (!PartShown(row, slot)) return {};
  return ToRect(PartPlace(kKeyParts[static_cast<std::size_t>(slot)], ClientWidth(), Dpi()),
                row * Model().RowHeight() - Offset());
}

void TAppRowList::DoPartAction(int row, int slot) {
  if (PartShown(row, slot)) PressPart(row, kKeyParts[static_cast<std::size_t>(slot)]);
}

std::string TAppRowList::RowName(int row) {
  if (!news_.empty()) return news_[row].entry->app ? news_[row].entry->app->name : std::string();
  return apps_[row]->name;
}
// An application row's value is its installed version. A news row has none.
std::string TAppRowList::RowValue(int row) { return news_.empty() ? apps_[row]->installedVersion : ""; }
std::string TAppRowList::RowDescription(int row) {
  if (!news_.empty()) return NewsDescription(news_[row]);
  return ActionDescription(*apps_[row]);
}
long TAppRowList::RowState(int row) {
  // News rows report only selectable and hover. Application rows add checked for a selected
  // record.
  if (!news_.empty())
    return STATE_SYSTEM_SELECTABLE | (news_[row].entry->highlighted ? STATE_SYSTEM_HOTTRACKED : 0);
  return STATE_SYSTEM_SELECTABLE | (apps_[row]->selected ? STATE_SYSTEM_CHECKED : 0) |
         (apps_[row]->hovered ? STATE_SYSTEM_HOTTRACKED : 0);
}
long TAppRowList::RowRole() { return ROLE_SYSTEM_LISTITEM; }
std::string TAppRowList::RowDefaultAction(int row) {
  // The default action's name matches what RowEnter does with no button focused.
  return news_.empty() ? ActionCaption(ActionOf(*apps_[row])) : Tr("review");
}
void TAppRowList::DoRowDefaultAction(int row) { RowEnter(row); }

std::vector<DrawnText> TAppRowList::DrawnTexts() {
  EnsureFonts();
  // Boxes are given at row top 0, so each box is relative to its row.
  std::vector<DrawnText> texts = TRowList::DrawnTexts();
  const int width = ClientWidth();
  for (const NewsRow& news : news_) {
    for (const auto& [part, shown, caption] : NewsCaptions(news)) {
      if (!shown) continue;
      RECT box = ToRect(NewsPartPlace(part, width, Dpi()), 0);
      box.left += Scale(40);
      texts.push_back({caption, ButtonFont(caption, box.right - box.left), DT_SINGLELINE, box});
    }
  }
  // In news mode, application captions are not added.
  if (!news_.empty()) return texts;
  for (const AppPtr& app : apps_) {
    const std::string caption = ActionCaption(ActionOf(*app));
    const PartRect action = PartPlace(RowPart::Action, width, Dpi());
    texts.push_back({caption, ButtonFont(caption, action.width), DT_SINGLELINE, ToRect(action, 0)});
    texts.push_back(
        {Tr("Info"), buttonFont_.get(), DT_SINGLELINE, ToRect(PartPlace(RowPart::Info, width, Dpi()), 0)});
  }
  return texts;
}

}  // namespace kestrova

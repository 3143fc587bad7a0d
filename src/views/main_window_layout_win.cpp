// The main window's controls: where they sit, their pictures and fonts, their texts in the active language
// and their focus frames.
#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/ignore_list.h"
#include "catalogue/update_reply.h"
#include "foundation/registry_settings_store_win.h"
#include "localisation/localizer.h"
#include "ui/dpi_scale_win.h"
#include "ui/picture_win.h"
#include "views/main_window_win.h"

namespace kestrova {

namespace {

// Sets the button's two faces from the first two cells of the image list, cut at width by height.
// With fewer than two cells, SetFaces is not called at all.
void SetFacesFrom(TImageButton& button, const char* resource, int width, int height) {
  const ImageList faces = LoadImageList(resource, width, height);
  if (faces.Count() >= 2) button.SetFaces(faces.Picture(0), faces.Picture(1));
}

}  // namespace

// The order of creation matters: the bell exists before the count label that uses it as backdrop,
// rows_ before bSuggest_ that lives inside it, and eSearch_ before MakeFonts sends it its font.
void TfLarkspurMain::CreateControls() {
  HWND self = hwnd();
  struct Top {
    TImageButton* button;
    const char* faces;
    int left, top, height;
  };
  // All five share the 16-pixel width; their faces are cut at that width and at each one's own
  // height, for example 16 by 15 for TOP_SETTINGS.
  for (const Top& top :
       {Top{&bFacebook_, "TOP_FACEBOOK", 679, 7, 16}, Top{&bGoogle_, "TOP_GOOGLE", 702, 7, 16},
        Top{&bSettings_, "TOP_SETTINGS", 747, 8, 15}, Top{&bHelp_, "TOP_HELP", 770, 6, 16},
        Top{&bClose_, "TOP_CLOSE", 795, 6, 16}}) {
    top.button->Create(self, top.left, top.top, 16, top.height);
    top.button->anchorRight = true;
    top.button->SetHandCursor(true);
    SetFacesFrom(*top.button, top.faces, 16, top.height);
  }
  bFacebook_.OnClick = [this] {
    // Each hook is checked before it is called, so a shell that leaves one unset turns that click
    // into nothing.
    if (hooks_.openPage) hooks_.openPage("facebook");
  };
  bGoogle_.OnClick = [this] {
    if (hooks_.openPage) hooks_.openPage("google");
  };
  bHelp_.OnClick = [this] {
    if (hooks_.openPage) hooks_.openPage("help");
  };
  bSettings_.OnClick = [this] {
    if (hooks_.showSettings) hooks_.showSettings();
  };
  // Posting the message defers the close until the click handler has returned.
  bClose_.OnClick = [this] { PostMessageA(hwnd(), WM_CLOSE, 0, 0); };
  // The names are set again in ApplyTexts, so the translated ones follow a change of language.
  NameTopButtons();

  iBell_.Create(self, 654, 87, 138, 37);
  iBell_.SetBackdrop(self);
  iBell_.SetPicture(LoadScaledPicture("BELL"));
  iBell_.SetHandCursor(true);
  // The bell and its count label both start hidden and both lead to IBellClick, so clicking the
  // number acts like clicking the bell.
  iBell_.OnClick = [this] { IBellClick(); };
  iBell_.SetVisible(false);
  lUpdatesCount_.Create(self, 670, 103, 106, 16);
  lUpdatesCount_.SetFont("Tahoma", 11, true);
  lUpdatesCount_.SetFormat(DT_CENTER);
  lUpdatesCount_.SetBackdrop(iBell_.hwnd());
  lUpdatesCount_.SetHandCursor(true);
  lUpdatesCount_.OnClick = [this] { IBellClick(); };
  lUpdatesCount_.SetVisible(false);

  groups_.Create(self, 10, 126, 146, 462);
  scGroups_.Create(self, 166, 126, 21, 463);
  rows_.Create(self, 197, 126, 588, 403);
  scApps_.Create(self, 792, 126, 20, 403);
  for (TAdvScrollBar* bar : {&scGroups_, &scApps_}) {
    bar->SetScrollBarBitmap(LoadScaledPicture("SCROLL_TRACK"));
    bar->SetTrackerBitmap(LoadScaledPicture("SCROLL_TRACKER"));
    bar->SetScrollBarHead(8);
    bar->SetTrackerHead(8);
    bar->SetBackdrop(self);
    bar->SetVisible(false);
  }
  // Each scroll bar is tied to the list it scrolls; both bars start hidden.
  scGroups_.SetScrollBox(&groups_);
  scApps_.SetScrollBox(&rows_);
  groups_.SetFrames(&ilChenare_);
  groups_.SetBadge(&newsBadge_);
  groups_.unseenNewsCount = [this] {
    // Without the shell's hook, the count is an empty string.
    return hooks_.unseenNewsCount ? hooks_.unseenNewsCount() : std::string();
  };
  groups_.onSelect = [this](const GroupPtr& group) { SelectGroup(group); };
  rows_.SetPictures(
      RowPictures{&ilStatus_, &ilInstallButtons_, &ilInfo_, &ilIcons_, &ilNewsButtons_, &newApp_});
  rows_.onNewsClick = [this](const NewsPtr& entry) {
    if (hooks_.openNewsReview) hooks_.openNewsReview(entry);
  };
  // Whether a row counts as ignored is read from the registry's ignore list, keyed by the
  // application id and its catalogue version.
  rows_.isIgnored = [](const TOneApp& app) { return IsIgnored(Registry(), app.id, app.catalogueVersion); };
  rows_.onCommand = [this](const AppPtr& app, RowCommand command, POINT at) {
    OnRowCommand(app, command, at);
  };
  rows_.hoverAllowed = [this] { return HoverAllowed(); };
  for (TRowList* list : {static_cast<TRowList*>(&rows_), static_cast<TRowList*>(&groups_)})
    list->onFocusChange = [this] { PostMessageA(hwnd(), kSearchFocusMessage, 0, 0); };
  // Its faces come from the skinning of the buttons on the rows list.
  bSuggest_.Create(rows_.hwnd(), 93, 100, 116, 25, Tr("Suggest an app"));
  bSuggest_.SetFont("Tahoma", 13, true);
  bSuggest_.OnClick = [this] {
    if (hooks_.suggestApp) hooks_.suggestApp();
  };
  bSuggest_.SetVisible(false);

  // The field is created with no size and then placed at its design rectangle for the current DPI.
  eSearch_ =
      CreateWindowExA(0, "EDIT", "\\", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL,
                      0, 0, 0, 0, self, nullptr, GetModuleHandleA(nullptr), nullptr);
  PlaceDesign(eSearch_, DesignRect{236, 566, 245, 18}, Dpi());
  searchBrush_.reset(CreateSolidBrush(kSearchBackground));
  MakeFonts();
  // The hint sits one pixel inside the field and is raised to the top of the z-order below, so it
  // is drawn over the field; a click on it moves the focus into the field.
  stHint_.Create(self, 237, 567, 241, 18, Tr("Type an application name"));
  stHint_.SetFont("Tahoma", 13, true, false, true);
  stHint_.SetCursorShape(IDC_IBEAM);
  stHint_.SetTextColour(kSearchText);
  stHint_.SetFormat(DT_CENTER);
  stHint_.SetOpaque(kSearchBackground);
  stHint_.OnClick = [this] { SetFocus(eSearch_); };
  SetWindowPos(stHint_.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  bCheckUpdates_.Create(self, 515, 557, 123, 34, Tr("Check for updates"));
  bCheckUpdates_.SetTextColour(RGB(90, 90, 90));
  SetFacesFrom(bCheckUpdates_, "BTN_CHECK_UPDATES", 123, 34);
  bCheckUpdates_.OnClick = [] { BCheckUpdatesClick(); };
  // The caption starts from the catalogue's applications and is later refreshed by
  // UpdateInstallCaption.
  bInstall_.Create(self, 667, 559, 120, 30, InstallCaption(Catalogue().apps));
  SetFacesFrom(bInstall_, "BTN_INSTALL", 120, 30);
  bInstall_.OnClick = [this] {
    if (hooks_.installSelected) hooks_.installSelected();
  };
  for (TImageButton* button : {&bCheckUpdates_, &bInstall_}) {
    button->anchorRight = true;
    button->anchorBottom = true;
  }
  iAcoperis_.Create(self, 496, 557, 290, 34);
  iAcoperis_.SetBackdrop(self);
  iAcoperis_.SetPicture(LoadScaledPicture("ACOPERIS"));
  // The roof picture starts hidden; it covers the strip of the two bottom buttons.
  iAcoperis_.SetVisible(false);
}

// This runs again from DpiChanged, so the fonts and the scroll step of one row height follow the
// DPI. The field gets its font only once it exists.
void TfLarkspurMain::MakeFonts() {
  searchFont_ = MakeFont({"Tahoma", 13, true}, Dpi());
  taglineFont_ = MakeFont({"Tahoma", 15}, Dpi());
  if (eSearch_) SendMessageA(eSearch_, WM_SETFONT, reinterpret_cast<WPARAM>(searchFont_.get()), TRUE);
  for (TAdvScrollBar* bar : {&scGroups_, &scApps_}) bar->Model().SetSmallChange(RowHeight(Dpi()));
}

void TfLarkspurMain::MakeBackground() {
  // Decoded for the DPI and let go: only the bitmap is kept, and a change of DPI decodes it again.
  const ScalablePicture background = LoadScaledPicture("MAIN_BACKGROUND");
  // An empty picture leaves no bitmap, and Paint then fills the window white instead.
  background_ = background.Empty() ? UniqueBitmap() : CreateDib(background.ForDpi(Dpi()), false);
  Invalidate();
}

void TfLarkspurMain::DpiChanged() {
  MakeFonts();
  MakeBackground();
}

void TfLarkspurMain::Paint(HDC dc) {
  // The artwork, at its own size for the DPI (a pixel wider and taller than the window, whose edges
  // cut it), covers the window.
  if (background_) {
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    SelectScope select(memory.get(), background_.get());
    BITMAP info{};
    GetObjectA(background_.get(), sizeof info, &info);
    // The blit uses the bitmap's own size, not the window's.
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory.get(), 0, 0, SRCCOPY);
  } else {
    FillSolid(dc, RECT{0, 0, Scale(kMainWidth), Scale(kMainHeight)}, RGB(255, 255, 255));
  }
  for (const DrawnText& drawn : DrawnTexts()) {
    SelectScope select(dc, drawn.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT box = drawn.box;
    // DT_NOPREFIX keeps an ampersand in a translation from turning into an underline.
    DrawTextA(dc, drawn.text.c_str(), -1, &box, drawn.format | DT_NOPREFIX);
  }
  // The frame of one scaled pixel is drawn last, so neither the artwork nor the texts cover it.
  FrameSolid(dc, RECT{0, 0, ClientWidth(), ClientHeight()}, RGB(0, 0, 0), Scale(1));
}

std::vector<DrawnText> TfLarkspurMain::DrawnTexts() {
  // Under the product name, left of the top strip's dark tab.
  const DesignRect box = Scaled(DesignRect{92, 65, 568, 20}, Dpi());
  // DrawnTexts serves both Paint and ApplyTexts, so painting and invalidation agree on the same
  // box; the design box's width and height become the RECT's right and bottom edges.
  return {DrawnText{Tr("Your applications, always up to date"), taglineFont_.get(), DT_SINGLELINE | DT_LEFT,
                    RECT{box.left, box.top, box.left + box.width, box.top + box.height}}};
}

void TfLarkspurMain::NameTopButtons() {
  bFacebook_.SetAccessibleName("Facebook");
  bGoogle_.SetAccessibleName("Google+");
  bSettings_.SetAccessibleName(Tr("Settings"));
  bHelp_.SetAccessibleName(Tr("Help"));
  bClose_.SetAccessibleName(Tr("Close"));
}

// The tagline is painted rather than held by a control, so only its box is invalidated here. The
// bell's label is rewritten only while there are updates to count.
void TfLarkspurMain::ApplyTexts() {
  NameTopButtons();
  bCheckUpdates_.SetCaption(Tr("Check for updates"));
  bSuggest_.SetCaption(Tr("Suggest an app"));
  stHint_.SetText(Tr("Type an application name"));
  for (const DrawnText& drawn : DrawnTexts()) InvalidateRect(hwnd(), &drawn.box, FALSE);
  UpdateInstallCaption();
  if (Catalogue().updateCount > 0) SetUpdatesLabel(UpdatesLabel(Catalogue().updateCount));
  // The rows draw their texts when painted.
  rows_.Invalidate();
}

void TfLarkspurMain::ShowFocusCues(bool shown) {
  // HandleDialogKey calls this on many keys, so repeated calls with the same value return here
  // without touching every control.
  if (focusCues_ == shown) return;
  focusCues_ = shown;
  groups_.SetFocusCue(shown);
  rows_.SetFocusCue(shown);
  iBell_.SetFocusCue(shown);
  for (TImageButton* button :
       {&bFacebook_, &bGoogle_, &bSettings_, &bHelp_, &bClose_, &bSuggest_, &bCheckUpdates_, &bInstall_})
    button->SetFocusCue(shown);
}

}  // namespace kestrova

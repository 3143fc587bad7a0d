// The main window's search field and the rows of the current group that it lets through (RowSearch
// decides which, and when the search ends).
#include "catalogue/catalogue_state.h"
#include "views/main_window_win.h"

namespace kestrova {

namespace {

GroupPtr FindGroup(const std::string& id) {
  for (const GroupPtr& group : Catalogue().groups) {
    if (group->id == id) return group;
  }
  return nullptr;
}

}  // namespace

void TfLarkspurMain::SearchChanged() {
  char buffer[256] = {};
  GetWindowTextA(eSearch_, buffer, sizeof buffer);
  const std::string text = buffer;
  stHint_.SetVisible(text.empty());
  FilterApps(text);
}

void TfLarkspurMain::FilterApps(const std::string& text) {
  search_.SetText(text);
  const std::string& groupId = Catalogue().currentGroupId;
  if (groupId.empty()) return;
  BeginRowsUpdate(rows_);
  if (groupId == kGroupLatestNews) {
    ShowNewsRows(News().entries);
  } else {
    ShowApps();
  }
  EndRowsUpdate(rows_);
}

void TfLarkspurMain::EndSearchQuietly() {
  search_.End();
  searchChanging_ = true;
  SetWindowTextA(eSearch_, "");
  searchChanging_ = false;
  stHint_.SetVisible(true);
}

void TfLarkspurMain::ResetSearch() {
  CatalogueState& state = Catalogue();
  if (state.groups.empty()) return;
  EndSearchQuietly();
  // The group is built again as it was left, the news view with its leave step.
  if (GroupPtr group = FindGroup(state.currentGroupId)) LoadGroupApps(group);
}

FocusPlace TfLarkspurMain::PlaceOf(HWND focus) const {
  if (!focus || focus == hwnd() || !IsChild(hwnd(), focus)) return FocusPlace::OutsideWindow;
  if (focus == eSearch_) return FocusPlace::SearchField;
  if (focus == rows_.hwnd() || IsChild(rows_.hwnd(), focus) || focus == scApps_.hwnd())
    return FocusPlace::Results;
  return FocusPlace::OtherControl;
}

void TfLarkspurMain::ShowApps() {
  const std::string& groupId = Catalogue().currentGroupId;
  std::vector<AppPtr> apps = search_.Apps(Catalogue().apps, groupId);
  const bool none = apps.empty();
  rows_.SetApps(std::move(apps), search_.EmptyMessage(groupId));
  OfferSuggestion(none);
}

int TfLarkspurMain::ShowNewsRows(const NewsList& entries) {
  std::vector<NewsRow> rows = search_.News(entries);
  const int count = static_cast<int>(rows.size());
  rows_.SetNews(std::move(rows), search_.EmptyMessage(kGroupLatestNews));
  OfferSuggestion(count == 0);
  return count;
}

void TfLarkspurMain::OfferSuggestion(bool nothingShown) {
  const bool offer = nothingShown && search_.Active();
  // The message takes the click too, so that Enter on the empty list reaches the suggestions.
  rows_.SetMessageClick(offer && hooks_.suggestApp ? hooks_.suggestApp : nullptr);
  bSuggest_.SetVisible(offer);
}

}  // namespace kestrova

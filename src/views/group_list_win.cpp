#include "views/group_list_win.h"

#include <oleacc.h>

#include "ui/picture_win.h"
#include "ui/text_fit_win.h"

namespace kestrova {

namespace {
// Places in the 146 x 31 group panel.
constexpr RECT kCaption{3, 7, 3 + 138, 7 + 19};
constexpr RECT kBadge{117, 3, 117 + 28, 3 + 26};
constexpr RECT kCount{120, 8, 120 + 22, 8 + 15};
}  // namespace

void TGroupList::SetGroups(GroupList groups) {
  groups_ = std::move(groups);
  ResetRows(static_cast<int>(groups_.size()));
}

void TGroupList::SetCurrent(const std::string& groupId) {
  current_ = groupId;
  Invalidate();
}

void TGroupList::Select(int row) {
  if (row < 0 || row >= static_cast<int>(groups_.size()) || !onSelect) return;
  const GroupPtr group = groups_[row];  // the selection may rebuild the list
  onSelect(group);
}

std::function<void()> TGroupList::ClickAt(int row, int x, int y) {
  // The badge and its count take no click.
  const GroupPtr group = groups_[row];
  const POINT at{x, y};
  if (group->id == kGroupLatestNews && unseenNewsCount && !unseenNewsCount().empty() &&
      PtInRect(&kBadge, at)) {
    return nullptr;
  }
  return [this, group] {
    if (onSelect) onSelect(group);
  };
}

std::string TGroupList::RowValue(int row) {
  if (groups_[row]->id != kGroupLatestNews || !unseenNewsCount) return "";
  return unseenNewsCount();
}

long TGroupList::RowState(int row) {
  return STATE_SYSTEM_SELECTABLE | (groups_[row]->id == current_ ? STATE_SYSTEM_SELECTED : 0);
}

long TGroupList::RowRole() { return ROLE_SYSTEM_LISTITEM; }

void TGroupList::EnsureFonts() {
  if (countFont_) return;
  for (int i = 0; i < 3; ++i) captionFonts_[i] = MakeFont("Tahoma", 13 - i, true);
  countFont_ = MakeFont("Tahoma", 11, true);
}

HFONT TGroupList::CaptionFont(const std::string& name) {
  EnsureFonts();
  // Where Tahoma is missing its stand-in is wider: a long name takes a smaller size before it is cut.
  return FittingFont({captionFonts_[0].get(), captionFonts_[1].get(), captionFonts_[2].get()}, name,
                     kCaption.right - kCaption.left);
}

std::vector<DrawnText> TGroupList::DrawnTexts() {
  std::vector<DrawnText> texts;
  for (const GroupPtr& group : groups_)
    texts.push_back({group->name, CaptionFont(group->name), DT_SINGLELINE, kCaption});
  return texts;
}

void TGroupList::DrawRow(HDC dc, int row, const RECT& rect, bool focused) {
  EnsureFonts();
  const TOneGroup& group = *groups_[row];
  FillSolid(dc, rect, RGB(251, 251, 251));
  const int frame = group.id == current_ ? 1 : 0;
  if (frames_ && frame < frames_->Count()) frames_->Draw(dc, frame, rect.left, rect.top);
  SetBkMode(dc, TRANSPARENT);
  {
    SelectScope font(dc, CaptionFont(group.name));
    SetTextColor(dc, RGB(124, 124, 124));
    RECT caption = kCaption;
    OffsetRect(&caption, rect.left, rect.top);
    DrawTextA(dc, group.name.c_str(), -1, &caption,
              DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (group.id == kGroupLatestNews && unseenNewsCount) {
    const std::string count = unseenNewsCount();
    if (!count.empty()) {
      if (badge_) DrawPicture(dc, *badge_, rect.left + kBadge.left, rect.top + kBadge.top);
      SelectScope font(dc, countFont_.get());
      SetTextColor(dc, RGB(255, 255, 255));
      RECT box = kCount;
      OffsetRect(&box, rect.left, rect.top);
      DrawTextA(dc, count.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  if (focused) {
    RECT box{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    DrawFocusRect(dc, &box);
  }
}

int TGroupList::FirstTabRow() {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i]->id == current_) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace kestrova

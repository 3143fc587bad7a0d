/*
 * Draws and drives the groups list. Each row is a group panel laid out from design rectangles at
 * 96 DPI, scaled to the list's DPI. SetGroups replaces the groups and resets the row count.
 * SetCurrent only records which id gets the highlighted frame and repaints. Clicks, Space, Enter
 * and the accessible default action all end in onSelect with the row's group. The news badge is
 * drawn, and its count reported, only while unseenNewsCount returns a non-empty string. Fonts are
 * made on first use and made again after a DPI change.
 */
#include "views/group_list_win.h"

#include <oleacc.h>

#include "ui/dpi_scale_win.h"
#include "ui/picture_win.h"
#include "ui/text_fit_win.h"

namespace kestrova {

namespace {
// Places in the 146 x 31 group panel, at 96 DPI.
constexpr DesignRect kCaption{3, 7, 138, 19};
constexpr DesignRect kBadge{117, 3, 28, 26};
constexpr DesignRect kCount{120, 8, 22, 15};
constexpr DesignRect kFrame{0, 0, 177, 31};

// `place` of a panel at `dpi` whose top left corner is (left, top).
RECT PanelRect(const DesignRect& place, int dpi, int left = 0, int top = 0) {
  const DesignRect r = Scaled(place, dpi);
  return RECT{left + r.left, top + r.top, left + r.left + r.width, top + r.top + r.height};
}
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
  // A row out of range or a missing handler makes the call do nothing.
  if (row < 0 || row >= static_cast<int>(groups_.size()) || !onSelect) return;
  const GroupPtr group = groups_[row];  // the selection may rebuild the list
  onSelect(group);
}

std::function<void()> TGroupList::ClickAt(int row, int x, int y) {
  // The badge and its count take no click.
  const GroupPtr group = groups_[row];
  const POINT at{x, y};
  const RECT badge = PanelRect(kBadge, Dpi());
  if (group->id == kGroupLatestNews && unseenNewsCount && !unseenNewsCount().empty() &&
      PtInRect(&badge, at)) {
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
  // countFont_ is made last, so its presence stands for all four fonts. DpiChanged resets only it,
  // and that is enough to make the caption fonts again too.
  if (countFont_) return;
  for (int i = 0; i < 3; ++i) captionFonts_[i] = MakeFont({"Tahoma", 13 - i, true}, Dpi());
  countFont_ = MakeFont({"Tahoma", 11, true}, Dpi());
}

void TGroupList::DpiChanged() {
  countFont_.reset();  // made again for the new DPI at the next use
  TRowList::DpiChanged();
}

HFONT TGroupList::CaptionFont(const std::string& name) {
  EnsureFonts();
  // Where Tahoma is missing its stand-in is wider: a long name takes a smaller size before it is cut.
  return FittingFont({captionFonts_[0].get(), captionFonts_[1].get(), captionFonts_[2].get()}, name,
                     Scaled(kCaption, Dpi()).width);
}

std::vector<DrawnText> TGroupList::DrawnTexts() {
  std::vector<DrawnText> texts;
  for (const GroupPtr& group : groups_)
    texts.push_back({group->name, CaptionFont(group->name), DT_SINGLELINE, PanelRect(kCaption, Dpi())});
  return texts;
}

void TGroupList::DrawRow(HDC dc, int row, const RECT& rect, bool focused) {
  EnsureFonts();
  const TOneGroup& group = *groups_[row];
  FillSolid(dc, rect, RGB(251, 251, 251));
  // Frame picture 1 marks the current group and picture 0 the others. With no image list, or too
  // few pictures, only the plain fill is drawn.
  const int frame = group.id == current_ ? 1 : 0;
  if (frames_ && frame < frames_->Count())
    frames_->DrawStretched(dc, frame, PanelRect(kFrame, Dpi(), rect.left, rect.top));
  SetBkMode(dc, TRANSPARENT);
  {
    SelectScope font(dc, CaptionFont(group.name));
    SetTextColor(dc, RGB(124, 124, 124));
    RECT caption = PanelRect(kCaption, Dpi(), rect.left, rect.top);
    DrawTextA(dc, group.name.c_str(), -1, &caption,
              DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (group.id == kGroupLatestNews && unseenNewsCount) {
    const std::string count = unseenNewsCount();
    if (!count.empty()) {
      const RECT badge = PanelRect(kBadge, Dpi(), rect.left, rect.top);
      if (badge_) DrawScaledPicture(dc, *badge_, badge.left, badge.top, Dpi());
      SelectScope font(dc, countFont_.get());
      SetTextColor(dc, RGB(255, 255, 255));
      RECT box = PanelRect(kCount, Dpi(), rect.left, rect.top);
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
  // When no group matches the current id, Tab lands on the first row.
  return 0;
}

}  // namespace kestrova

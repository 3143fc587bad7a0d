/*
 * Holds the drawing-free logic of the catalogue and news lists. It maps an application's state to
 * its action, picture indices, hints and screen-reader names, filters applications by group, and
 * places a row's parts by scaling fixed design rectangles to the DPI and the row's width, anchored
 * to the left or to the right edge. PartAt and NewsButtonAt find what lies under a point from the
 * same placements that drawing uses. RowListModel keeps one list's count, hover and focus indices
 * and answers row geometry for a scroll offset; its focus is always -1 or a valid row.
 */
#include "views/row_model.h"

#include <algorithm>

#include "localisation/localizer.h"

namespace kestrova {

namespace {

// An application counts as installed exactly when it has an installed version.
bool Installed(const TOneApp& app) { return !app.installedVersion.empty(); }

// A part's rectangle in design pixels; a right-anchored one is later measured from the row's right
// edge.
struct DesignPart {
  RowPart part;
  PartRect place;  // in the 555 x 31 design
  bool anchorRight;
};

// Topmost first: the first visible part that contains a point takes the click.
constexpr DesignPart kParts[] = {
    {RowPart::Action, {464, 3, 88, 25}, true}, {RowPart::Info, {400, 3, 54, 24}, true},
    {RowPart::Ignore, {368, 5, 20, 20}, true}, {RowPart::Version, {240, 9, 116, 13}, true},
    {RowPart::Check, {9, 4, 20, 20}, false},   {RowPart::Icon, {41, 4, 20, 20}, false},
    {RowPart::Name, {65, 6, 167, 16}, false},
};

}  // namespace

RowAction ActionOf(const TOneApp& app) {
  // Checked first, so an installed application with an update shows Update.
  if (app.updateAvailable) return RowAction::Update;
  return Installed(app) ? RowAction::Reinstall : RowAction::Install;
}

std::string ActionCaption(RowAction action) {
  switch (action) {
    case RowAction::Update:
      return Tr("Update");
    case RowAction::Reinstall:
      return Tr("Reinstall");
    default:
      return Tr("Install");
  }
}

std::string ActionDescription(const TOneApp& app) {
  const RowAction action = ActionOf(app);
  // Without a known new version the plain caption is used.
  if (action == RowAction::Update && !app.newVersion.empty())
    return WithValue(Tr("Update to %s"), app.newVersion);
  return ActionCaption(action);
}

int ActionFace(const TOneApp& app, bool rowHovered, bool buttonHighlighted) {
  // For example Reinstall (1) on a hovered row with the button under the mouse gives 1 + 3 + 6 =
  // 10.
  return static_cast<int>(ActionOf(app)) + (rowHovered ? 3 : 0) + (buttonHighlighted ? 6 : 0);
}

int RowBackground(const TOneApp& app, bool hovered) {
  // Two pictures per action, plain then hovered: a hovered Update row gives 2 * 2 + 1 = 5.
  return static_cast<int>(ActionOf(app)) * 2 + (hovered ? 1 : 0);
}

int CheckPicture(const TOneApp& app) { return app.selected ? 2 : 3; }

int IgnorePicture(const TOneApp& app, bool ignored) {
  // An update always offers the ignore picture, whether or not the application is ignored.
  if (app.updateAvailable) return 8;
  return ignored ? 9 : -1;
}

std::string IgnoreHint(const TOneApp& app, bool ignored) {
  // Keyed on the picture so that the hint always matches what is drawn.
  switch (IgnorePicture(app, ignored)) {
    case 8:
      return Tr("Click to ignore updates for this application.");
    case 9:
      return Tr("Updates for this application are being ignored; click to show updates.");
    default:
      return "";
  }
}

std::vector<AppPtr> AppsOfGroup(const AppList& apps, const std::string& groupId) {
  std::vector<AppPtr> rows;
  const bool all = groupId == kGroupShowAll;
  const bool selectedOnly = groupId == kGroupSelectedOnly;
  // Only groups other than the two filters can be the news or no-apps groups, which list nothing.
  if (!all && !selectedOnly && (groupId == kGroupNoApps || groupId == kGroupLatestNews)) return rows;
  for (const AppPtr& app : apps) {
    if (all || (selectedOnly ? app->selected : app->groupId == groupId)) rows.push_back(app);
  }
  return rows;
}

std::string EmptyGroupMessage(const std::string& groupId) {
  if (groupId == kGroupLatestNews) return Tr("No news available");
  if (groupId == kGroupSelectedOnly) return Tr("You didn't select any application");
  return Tr("No applications found in the selected category.");
}

std::string InstallCaption(const AppList& apps) {
  // Only ticked applications are counted.
  const auto count = std::count_if(apps.begin(), apps.end(), [](const AppPtr& app) { return app->selected; });
  if (count == 0) return Tr("Install apps");
  return WithValue(Tr("Install %s app(s)"), std::to_string(count));
}

PartRect ScaledPart(const PartRect& design, bool anchorRight, int designRowWidth, int rowWidth, int dpi) {
  // A right-anchored part keeps its scaled distance to the row's right edge.
  const int shift = anchorRight ? designRowWidth : 0;
  const DesignRect scaled =
      Scaled(DesignRect{design.left - shift, design.top, design.width, design.height}, dpi);
  return {scaled.left + (anchorRight ? rowWidth : 0), scaled.top, scaled.width, scaled.height};
}

PartRect PartPlace(RowPart part, int rowWidth, int dpi) {
  // Panel is not in kParts: it is the whole row.
  if (part == RowPart::Panel) return {0, 0, rowWidth, RowHeight(dpi)};
  for (const DesignPart& design : kParts) {
    if (design.part == part)
      return ScaledPart(design.place, design.anchorRight, kRowDesignWidth, rowWidth, dpi);
  }
  // Parts without a placement get an empty rectangle, which contains no point.
  return {};
}

RowPart PartAt(int x, int y, int rowWidth, int dpi, bool hovered, bool ignoreShown) {
  // Outside the row nothing is hit; inside it, a point on no shown part belongs to the panel.
  if (x < 0 || y < 0 || x >= rowWidth || y >= RowHeight(dpi)) return RowPart::None;
  for (const DesignPart& design : kParts) {
    // Check, icon, name and action always show; Info and version only on a hovered row; the ignore
    // picture only on a hovered row that has one.
    const bool shown = design.part == RowPart::Ignore ? hovered && ignoreShown
                       : design.part == RowPart::Info || design.part == RowPart::Version ? hovered
                                                                                         : true;
    if (shown && PartPlace(design.part, rowWidth, dpi).Contains(x, y)) return design.part;
  }
  return RowPart::Panel;
}

PartRect NewsPartPlace(NewsPart part, int rowWidth, int dpi) {
  const auto place = [&](PartRect design, bool anchorRight) {
    return ScaledPart(design, anchorRight, kNewsRowDesignWidth, rowWidth, dpi);
  };
  switch (part) {
    case NewsPart::Panel:
      return {0, 0, rowWidth, RowHeight(dpi)};
    case NewsPart::Badge:
      return place({7, 6, 20, 20}, false);
    case NewsPart::Icon:
      return place({41, 4, 20, 20}, false);
    case NewsPart::Title:
      return place({65, 7, 167, 16}, false);
    case NewsPart::NewApp:
      return place({326, 8, 32, 13}, true);
    case NewsPart::Review:
      return place({361, 3, 90, 24}, true);
    case NewsPart::Video:
      return place({455, 3, 90, 24}, true);
    case NewsPart::None:
      break;
  }
  return {};
}

NewsPart NewsButtonAt(int x, int y, int rowWidth, int dpi, const NewsRow& row) {
  // Only buttons the row shows can be hit; review is tested before video.
  if (row.reviewButton && NewsPartPlace(NewsPart::Review, rowWidth, dpi).Contains(x, y))
    return NewsPart::Review;
  if (row.videoButton && NewsPartPlace(NewsPart::Video, rowWidth, dpi).Contains(x, y)) return NewsPart::Video;
  return NewsPart::None;
}

std::string NewsDescription(const NewsRow& row) {
  std::string text;
  // Shown parts are joined in this fixed order with ", "; nothing shown gives an empty string.
  for (const auto& [shown, part] :
       {std::pair{row.newBadge, Tr("New")}, std::pair{row.newAppPicture, Tr("new application")},
        std::pair{row.reviewButton, Tr("review")}, std::pair{row.videoButton, Tr("video")}}) {
    if (shown) text += (text.empty() ? "" : ", ") + part;
  }
  return text;
}

int NewsButtonFace(NewsPart button, bool rowHovered, bool buttonHighlighted) {
  // For example review on a hovered row without the mouse over it gives 1 + 2 = 3.
  return (button == NewsPart::Review ? 1 : 0) + (rowHovered ? 2 : 0) + (buttonHighlighted ? 4 : 0);
}

RowCommand CommandOf(RowPart part) {
  switch (part) {
    case RowPart::None:
      return RowCommand::None;
    case RowPart::Ignore:
      return RowCommand::ToggleIgnore;
    case RowPart::Info:
      return RowCommand::ShowInfo;
    case RowPart::Action:
      return RowCommand::RunAction;
    default:
      // Panel, Check, Icon, Name and Version all toggle the selection.
      return RowCommand::ToggleSelection;
  }
}

void RowListModel::Reset(int count) {
  // Negative counts become 0; hover and focus are cleared since their indices belonged to the old
  // rows.
  count_ = std::max(0, count);
  hovered_ = -1;
  focus_ = -1;
}

int RowListModel::RowAt(int x, int y, int width, int height, int offset) const {
  if (x < 0 || x > width || y < 0 || y > height) return -1;
  // Example: rows 31 high, offset 40, y 22 gives (22 + 40) / 31 = row 2.
  const int row = (y + offset) / RowHeight();
  return row < count_ ? row : -1;
}

std::pair<int, int> RowListModel::VisibleRows(int height, int offset) const {
  const int h = RowHeight();
  // First is offset / h rounded down, last is (offset + height) / h rounded up: h 31, offset 40,
  // height 100 give rows 1 to 4.
  const int first = std::clamp(offset / h, 0, count_);
  const int last = std::clamp((offset + height + h - 1) / h, first, count_);
  return {first, last};
}

std::vector<int> RowListModel::SetHovered(int row) {
  // A row past the end counts as no hover.
  if (row >= count_) row = -1;
  if (row == hovered_) return {};
  std::vector<int> changed;
  if (hovered_ >= 0) changed.push_back(hovered_);
  if (row >= 0) changed.push_back(row);
  hovered_ = row;
  return changed;
}

void RowListModel::MoveFocus(int delta) {
  if (count_ == 0) return;
  // The first move always lands on row 0, whatever the delta.
  focus_ = focus_ < 0 ? 0 : std::clamp(focus_ + delta, 0, count_ - 1);
}

void RowListModel::SetFocus(int row) { focus_ = row >= 0 && row < count_ ? row : -1; }

int RowListModel::OffsetShowing(int row, int height, int offset) const {
  if (row < 0 || row >= count_) return offset;
  const int h = RowHeight();
  const int top = row * h;
  // A row above the view goes to the top; one below it to the bottom: row 5, h 31, height 100 from
  // offset 0 gives 155 + 31 - 100 = 86.
  if (top < offset) return top;
  if (top + h > offset + height) return top + h - height;
  return offset;
}

std::vector<RowPart> KeyboardParts(bool ignoreShown) {
  // None stands for the row itself, first in the order.
  if (ignoreShown) return {RowPart::None, RowPart::Ignore, RowPart::Info, RowPart::Action};
  return {RowPart::None, RowPart::Info, RowPart::Action};
}

std::optional<RowPart> NextKeyboardPart(RowPart current, bool backwards, bool ignoreShown) {
  const std::vector<RowPart> parts = KeyboardParts(ignoreShown);
  const auto at = std::find(parts.begin(), parts.end(), current);
  // A part not in the list counts as the row itself: from Info without the ignore picture, forward
  // gives Action; backwards from None gives nullopt.
  const auto index = at == parts.end() ? 0 : at - parts.begin();
  const auto next = index + (backwards ? -1 : 1);
  if (next < 0 || next >= static_cast<std::ptrdiff_t>(parts.size())) return std::nullopt;
  return parts[static_cast<std::size_t>(next)];
}

std::string PartName(const TOneApp& app, RowPart part, bool ignored) {
  switch (part) {
    case RowPart::Action: {
      const RowAction action = ActionOf(app);
      // The template follows the same action as the row's button.
      return WithValue(action == RowAction::Update      ? Tr("Update %s")
                       : action == RowAction::Reinstall ? Tr("Reinstall %s")
                                                        : Tr("Install %s"),
                       app.name);
    }
    case RowPart::Ignore:
      // As its picture: an update offers the ignore even where older versions are ignored.
      return WithValue(
          IgnorePicture(app, ignored) == 9 ? Tr("Show updates for %s") : Tr("Ignore updates for %s"),
          app.name);
    case RowPart::Info:
      return WithValue(Tr("Info about %s"), app.name);
    default:
      // Other parts are no buttons and have no name.
      return {};
  }
}

}  // namespace kestrova

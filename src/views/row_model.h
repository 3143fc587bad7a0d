#pragma once
// What the main window's lists show, without drawing (texts in the active language): which applications a
// group lists and in which order, each row's caption, faces and background, which part of a row is under a
// point, the hovered and focused rows, and the texts of the message rows.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_model.h"
#include "catalogue/news.h"
#include "ui/dpi_scale.h"

namespace kestrova {

inline constexpr int kRowHeight = 31;        // one row of either list, and one scroll step (at 96 DPI)
inline constexpr int kRowDesignWidth = 555;  // the row's design width; right-anchored parts follow the edge

enum class RowAction { Install = 0, Reinstall = 1, Update = 2 };

// An update wins over the installed state.
RowAction ActionOf(const TOneApp& app);
std::string ActionCaption(RowAction action);
// For screen readers: "Update to 4.2.1", "Reinstall" or "Install".
std::string ActionDescription(const TOneApp& app);
// Picture of "ilInstallButtons": the colour of the action, +3 on a hovered row, +6 under the mouse.
int ActionFace(const TOneApp& app, bool rowHovered, bool buttonHighlighted);
// Picture of "ilStatus" behind the row.
int RowBackground(const TOneApp& app, bool hovered);
// Picture of "ilIcons" of the row's check box.
int CheckPicture(const TOneApp& app);
// The ignore picture of "ilIcons" (8 ignore, 9 ignored), or -1 when the row shows none.
int IgnorePicture(const TOneApp& app, bool ignored);

// The hint of the ignore picture, or empty when the row shows none.
std::string IgnoreHint(const TOneApp& app, bool ignored);

// The applications a group lists, in catalogue order: all for "-1", the ticked ones for "-2", none for
// the program's other groups, else those of the group.
std::vector<AppPtr> AppsOfGroup(const AppList& apps, const std::string& groupId);
// The message row of a group that lists nothing.
std::string EmptyGroupMessage(const std::string& groupId);
// The caption of "Install apps" for the ticked applications.
std::string InstallCaption(const AppList& apps);

struct PartRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

// The height of a row at `dpi`.
inline int RowHeight(int dpi) { return Scaled(kRowHeight, dpi); }

// A part given in a row's design (31 high; left-anchored, or right-anchored: at its distance from the
// design row's right edge) in a row `rowWidth` x RowHeight(dpi) pixels at `dpi`.
PartRect ScaledPart(const PartRect& design, bool anchorRight, int designRowWidth, int rowWidth, int dpi);

enum class RowPart { None, Panel, Check, Icon, Name, Version, Ignore, Info, Action };
// Where a part sits in a row `rowWidth` wide at `dpi` (in pixels at that DPI).
PartRect PartPlace(RowPart part, int rowWidth, int dpi);
// The part that takes a click at (x, y) of a row at `dpi`: the version, the Info button and the ignore
// picture only while they show (on a hovered row; the ignore picture when the row has one).
RowPart PartAt(int x, int y, int rowWidth, int dpi, bool hovered, bool ignoreShown);

enum class RowCommand { None, ToggleSelection, ToggleIgnore, ShowInfo, RunAction };

// The parts of a news row, drawn from a 549 x 31 design; the picture, review and video follow the right
// edge. Every part of a news row opens the entry's review.
inline constexpr int kNewsRowDesignWidth = 549;
enum class NewsPart { None, Panel, Badge, Icon, Title, NewApp, Review, Video };
PartRect NewsPartPlace(NewsPart part, int rowWidth, int dpi);
// The button of a news row under (x, y) while it shows (the row's `review`/`video`), else None.
NewsPart NewsButtonAt(int x, int y, int rowWidth, int dpi, const NewsRow& row);
inline constexpr int kNewsBadgePicture = 7;  // "ilIcons": the "New" badge of a news row
// For screen readers: what the row shows besides the name ("New, new application, review, video").
std::string NewsDescription(const NewsRow& row);
// Picture of "ilNewsButtons": video 0, review 1; +2 on a hovered row, +4 under the mouse.
int NewsButtonFace(NewsPart button, bool rowHovered, bool buttonHighlighted);
RowCommand CommandOf(RowPart part);

// The keyboard inside a row: Tab visits the row itself (its check box), then its ignore picture when the
// row shows one, its Info button and its action button, in the order they stand.
std::vector<RowPart> KeyboardParts(bool ignoreShown);
// The part after `current` (before it when `backwards`) in KeyboardParts, or None past either end (the
// focus then leaves the list). A part the row does not have counts as the row itself.
std::optional<RowPart> NextKeyboardPart(RowPart current, bool backwards, bool ignoreShown);
// What a screen reader calls a button of a row: "Install Firefox", "Ignore updates for Firefox",
// "Info about Firefox"; empty for a part that is no button.
std::string PartName(const TOneApp& app, RowPart part, bool ignored);

// The rows of one list: their count, the hovered and the focused one, and the geometry of a list
// scrolled by an offset, in pixels at the list's DPI. Row i lies at content y = i * RowHeight().
class RowListModel {
 public:
  void Reset(int count);
  int Count() const { return count_; }
  void SetDpi(int dpi) { dpi_ = dpi; }
  int RowHeight() const { return kestrova::RowHeight(dpi_); }
  int ContentHeight() const { return count_ * RowHeight(); }

  // The row at (x, y) of a list `width` x `height` whose content is scrolled by `offset`; -1 outside
  // the list or below the last row. A row's last pixel line belongs to it, the next line to the next.
  int RowAt(int x, int y, int width, int height, int offset) const;
  // First and one past the last row that show in a list `height` high scrolled by `offset`.
  std::pair<int, int> VisibleRows(int height, int offset) const;

  int Hovered() const { return hovered_; }
  // Answers the rows whose hover state changed: none, the old one and/or the new one.
  std::vector<int> SetHovered(int row);

  int Focus() const { return focus_; }
  // Moves the focus by `delta` rows (clamped); with no focus yet it lands on the first row.
  void MoveFocus(int delta);
  void SetFocus(int row);
  // The scroll offset that shows row `row` whole, starting from `offset`.
  int OffsetShowing(int row, int height, int offset) const;

 private:
  int count_ = 0;
  int dpi_ = kBaseDpi;
  int hovered_ = -1;
  int focus_ = -1;
};

}  // namespace kestrova

#pragma once
// The groups list of the main window ("sbGroups"): one drawn panel per group with its frame (light grey
// when it is the current group), its name and, for "Latest news", the red badge with the unread count.

#include <windows.h>

#include <functional>
#include <vector>

#include "catalogue/catalogue_model.h"
#include "localisation/localizer.h"
#include "ui/image_list_win.h"
#include "ui/pixels.h"
#include "views/row_list_win.h"

namespace kestrova {

class TGroupList final : public TRowList {
 public:
  void SetFrames(const ImageList* frames) { frames_ = frames; }    // ilChenare
  void SetBadge(const ScalablePicture* badge) { badge_ = badge; }  // the picture of iNews
  // The unread-news count shown on the news group's badge; empty hides the badge.
  std::function<std::string()> unseenNewsCount;
  std::function<void(const GroupPtr&)> onSelect;

  void SetGroups(GroupList groups);
  void SetCurrent(const std::string& groupId);
  const GroupList& Groups() const { return groups_; }

  // AccessibleList
  std::string AccessibleListName() override { return Tr("Groups"); }
  std::string RowName(int row) override { return groups_[row]->name; }
  std::string RowValue(int row) override;
  std::string RowDescription(int) override { return ""; }
  long RowState(int row) override;
  long RowRole() override;
  std::string RowDefaultAction(int) override { return Tr("Select"); }
  void DoRowDefaultAction(int row) override { Select(row); }

  // Each group's name, in the size it is drawn.
  std::vector<DrawnText> DrawnTexts() override;

 protected:
  void DrawRow(HDC dc, int row, const RECT& rect, bool focused) override;
  std::function<void()> ClickAt(int row, int x, int y) override;
  void RowHover(int, bool) override {}
  void RowSpace(int row) override { Select(row); }
  void RowEnter(int row) override { Select(row); }
  void DpiChanged() override;
  // Tab lands on the current group.
  int FirstTabRow() override;

 private:
  void Select(int row);

  const ImageList* frames_ = nullptr;
  const ScalablePicture* badge_ = nullptr;
  GroupList groups_;
  std::string current_;
  void EnsureFonts();
  HFONT CaptionFont(const std::string& name);

  UniqueFont captionFonts_[3];  // 13, 12 and 11 pixels
  UniqueFont countFont_;
};

}  // namespace kestrova

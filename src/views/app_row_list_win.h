#pragma once
// The rows list of the main window ("sbApps"): one drawn row per application of the current group with
// its check box, icon, name, version, ignore picture, Info button and action button; in the news view,
// one drawn row per linked news entry with its badge, icon, name, new-application picture and buttons.

#include <windows.h>

#include <array>
#include <functional>
#include <vector>

#include "catalogue/catalogue_model.h"
#include "localisation/localizer.h"
#include "ui/image_list_win.h"
#include "ui/pixels.h"
#include "views/row_list_win.h"

namespace kestrova {

// The pictures a row is drawn from (the main window's image lists).
struct RowPictures {
  const ImageList* status = nullptr;          // ilStatus
  const ImageList* installButtons = nullptr;  // ilInstallButtons
  const ImageList* info = nullptr;            // ilInfo
  const ImageList* icons = nullptr;           // ilIcons
  const ImageList* newsButtons = nullptr;     // ilNewsButtons
  const ScalablePicture* newApp = nullptr;    // iNewApp
};

class TAppRowList final : public TRowList {
 public:
  void SetPictures(const RowPictures& pictures) { pictures_ = pictures; }
  // Whether the application's update is being ignored (the ignore list).
  std::function<bool(const TOneApp&)> isIgnored;
  // A click or key on a row: the command and the screen point of the part it hit.
  std::function<void(const AppPtr&, RowCommand, POINT)> onCommand;
  // A click, Space or Enter on a news row (any part of it).
  std::function<void(const NewsPtr&)> onNewsClick;

  // Shows `apps` (the records take this list as their row), or `message` when there are none.
  void SetApps(std::vector<AppPtr> apps, const std::string& message);
  // Lets go of the records: their row references are cleared.
  void ClearApps();
  const std::vector<AppPtr>& Apps() const { return apps_; }
  // Shows the news rows (the entries take this list as their row), or `message` when there are none.
  void SetNews(std::vector<NewsRow> rows, const std::string& message);
  const std::vector<NewsRow>& NewsRowsShown() const { return news_; }
  int RowOf(const TOneApp& app) const;
  // The rows take the catalogue's order again (a record's state changed), keeping the scroll position; the
  // focus stays on its application, brought into view.
  void SortRows();
  // The record changed (icon, selection, state): its row is drawn again.
  void RefreshApp(const TOneApp& app);

  // AccessibleList
  std::string AccessibleListName() override { return Tr("Applications"); }
  std::string RowName(int row) override;
  std::string RowValue(int row) override;
  std::string RowDescription(int row) override;
  long RowState(int row) override;
  long RowRole() override;
  std::string RowDefaultAction(int row) override;
  void DoRowDefaultAction(int row) override;
  // The ignore picture (while the row shows one), the Info and the action button of each row.
  int PartSlots() override { return news_.empty() ? static_cast<int>(kKeyParts.size()) : 0; }
  bool PartShown(int row, int slot) override;
  std::string PartName(int row, int slot) override;
  RECT PartBounds(int row, int slot) override;
  void DoPartAction(int row, int slot) override;
  int FocusedPart() override;
  void FocusRow(int row) override;

  // Tab goes from the row (its check box) to its ignore picture, Info and action button; the arrows keep
  // the part on the next row.
  bool TabWithin(bool backwards) override;
  RowPart FocusedRowPart() const { return focusPart_; }
  // Puts the keyboard focus on a part of a row (None: the row itself), as Tab would.
  void FocusPart(int row, RowPart part);

  // Each row's action caption and Info (shown on hover), or each news row's review and video.
  std::vector<DrawnText> DrawnTexts() override;

 protected:
  void DrawRow(HDC dc, int row, const RECT& rect, bool focused) override;
  std::function<void()> ClickAt(int row, int x, int y) override;
  void RowHover(int row, bool hovered) override;
  void RowMouseMove(int row, int x, int y) override;
  void RowSpace(int row) override;
  void RowEnter(int row) override;
  void DpiChanged() override;
  void RowEnteredByTab(bool backwards) override;
  void FocusMovedToRow(int row) override;

 private:
  static constexpr std::array<RowPart, 3> kKeyParts{RowPart::Ignore, RowPart::Info, RowPart::Action};
  bool IsAppRow(int row) const { return news_.empty() && row >= 0 && row < static_cast<int>(apps_.size()); }
  // Space or Enter on the focused part (Enter on the row itself runs its action).
  void PressPart(int row, RowPart part);
  bool IgnoreShown(const TOneApp& app) const;
  // The ignore picture's hint follows the hovered row.
  void UpdateIgnoreHint(int row);
  // The command on the row's application, with the screen point of the part it concerns.
  std::function<void()> Command(int row, RowCommand command, RowPart part);
  void EnsureFonts();
  void DrawNewsRow(HDC dc, int row, const RECT& rect);
  std::function<void()> NewsClick(int row);

  RowPictures pictures_;
  std::vector<AppPtr> apps_;
  std::vector<NewsRow> news_;
  // The row whose button is under the mouse (highlighted face), and which button.
  int highlightRow_ = -1;
  RowPart highlightPart_ = RowPart::None;
  NewsPart highlightNews_ = NewsPart::None;
  RowPart focusPart_ = RowPart::None;  // the focused row's part that has the keyboard focus
  // The font of a caption in a row's button: 13 pixels, or 12 or 11 when it is too long.
  HFONT ButtonFont(const std::string& caption, int width) const;

  UniqueFont nameFont_, versionFont_, buttonFont_, smallerButtonFonts_[2];
  HWND tooltip_ = nullptr;  // destroyed with the list, its owner
  std::string hint_;
};

}  // namespace kestrova

#pragma once
// The dialog in which the user proposes installed applications for the catalogue, and the sequence
// that opens it (scan, filtering, icon thread, modal run, clean-up).

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/installed_apps.h"
#include "ui/adv_scroll_bar_win.h"
#include "ui/bitmap_panel_win.h"
#include "ui/gdi_win.h"
#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/label_win.h"
#include "ui/sform_win.h"
#include "ui/text_fit_win.h"
#include "ui/timer_ex_win.h"
#include "ui/transparent_image_win.h"
#include "ui/wheel_scroll_box_win.h"

namespace kestrova {

inline constexpr const char* kSuggestThanks =
    "Thank you! Our team will review and analyze the application(s)\r\nthat you suggested. Keep in mind that "
    "we'll improve our applications\r\nlist based on the popularity of each request.";
inline constexpr const char* kSuggestNotInstalled =
    "The application you searched for is not installed on your PC. You can only send us suggestions for "
    "applications that are already present on your computer.";

class TfSuggestApps;

// One row: the application's icon and name, painted by the row itself, and its "Suggest" or "Undo"
// button.
class TReplicatorSuggest : public Window {
 public:
  static constexpr int kWidth = 475;
  static constexpr int kHeight = 39;
  // `top` and `width` in pixels of the list, which places its rows itself (they scroll with it).
  bool Create(HWND parent, int top, int width, TOneInstalledApp& record, const UniqueFont& nameFont);
  TOneInstalledApp& record() const { return *record_; }
  TImageButton& suggestButton() { return suggestButton_; }
  void SetIcon(HICON icon);

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;

 private:
  TOneInstalledApp* record_ = nullptr;
  const UniqueFont* nameFont_ = nullptr;  // the dialog's, made again when its DPI changes
  HICON icon_ = nullptr;                  // owned by the record
  TImageButton suggestButton_;
};

class TfSuggestApps : public TsForm, public DrawsTexts {
 public:
  TfSuggestApps();
  ~TfSuggestApps() override;
  bool Create();
  // Builds the rows of the records that are listed (and not hidden as Microsoft's); a null list does
  // nothing. The first screenful is built at once, the rest in short turns of the message loop, so
  // that a long list neither delays the dialog nor stops it from answering.
  void FillSuggestList(InstalledAppList* records);
  // Every row of the last FillSuggestList is built.
  bool RowsComplete() const { return !records_ || nextRecord_ >= records_->size(); }
  // Shows the rows whose names contain `text` (letter case ignored); rows not built yet follow in their
  // turns, placed by the same text.
  void FilterSuggestList(const std::string& text);
  // The icon thread's hand-over: shows the record's icon in its row.
  void IconReady(TOneInstalledApp& record);
  void ToggleSuggestion(TReplicatorSuggest& row);
  void bDoneClick();
  void iCbHideMicrosoftClick();

  // For the tests that drive the dialog.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Rows in the list (not parked), top to bottom.
  std::vector<TReplicatorSuggest*> ShownRows() const;
  TReplicatorSuggest* RowOf(const std::string& displayName) const;
  bool NotInstalledHintShown() const { return notFound_ != nullptr; }
  bool HideMicrosoft() const { return hideMicrosoft_; }
  HWND SearchField() const { return eSearch_; }
  TImageButton& DoneButton() { return bDone_; }
  TTransparentImage& HideMicrosoftCheck() { return iCbHideMicrosoft_; }
  TLabel& SearchHint() { return stHint_; }
  // The question drawn above the search field.
  std::vector<DrawnText> DrawnTexts() override;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void FormPaint(HDC dc) override;
  void DpiChanged() override;
  void FocusStopEntered(HWND stop) override;

 private:
  // The fonts and the scroll step for the form's DPI.
  void MakeFonts();
  // The shown rows one under the other from the top, at the form's DPI.
  void PlaceShownRows();
  void ShowMarked(TReplicatorSuggest& row, bool marked);
  void ShowHideMicrosoft();
  void ClearRows();
  // Rows for up to `count` more records of the list, placed by the current search.
  void BuildRows(size_t count);
  // The not-installed hint, when a search placed no row and no row is still to come.
  void ShowNotFoundWhenEmpty();
  void SearchChanged();

  InstalledAppList* records_ = nullptr;
  size_t nextRecord_ = 0;  // the first record FillSuggestList has not looked at yet
  std::string search_;     // the search text in lower case, which places the rows as they are built
  bool searched_ = false;  // a search ran since the list was filled
  TTimerEx rowsTimer_;     // builds the next rows; a timer lets painting and input go first
  bool hideMicrosoft_ = true;
  ImageList ilIcons_{20, 20};
  ImageList suggestFaces_{116, 25};  // 0, 1 "Suggest"; 2, 3 "Undo"
  UniqueFont headingFont_, nameFont_, searchFont_;
  TWheelTeScrollBox sbApps_;
  TAdvScrollBar scApps_;
  TTransparentImage iCbHideMicrosoft_;
  TLabel lHideMicrosoft_;
  HWND eSearch_ = nullptr;
  TLabel stHint_;
  TBitmapPanel pnHideApps_;
  TImageButton bDone_;
  std::vector<std::unique_ptr<TReplicatorSuggest>> rows_;
  std::unique_ptr<TLabel> notFound_;
};

// The whole opening sequence; `catalogueNames` are the names of the catalogue's applications,
// `fallbackIcon` the picture of an application whose file holds no icon (not taken over). `shown`, when
// given, sees the dialog once its rows are built and the icon thread runs, just before the modal run.
void ShowSuggestApps(const std::vector<std::string>& catalogueNames, HICON fallbackIcon,
                     const std::function<void(TfSuggestApps&)>& shown = {});

}  // namespace kestrova

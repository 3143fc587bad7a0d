/*
 * Runs the ignore-updates confirmation dialog. It lays out four labels, two tick pictures acting
 * as option buttons, and Yes and No buttons, starting with the current-version choice. Choose
 * keeps versionMark_ and allMark_ opposite and keeps the checked states and tick pictures in step
 * with them. Yes writes an entry through AddIgnore for targetId and targetName and closes with
 * kAnswerOk; No closes with kAnswerCancel. The target fields are read only when Yes is pressed.
 */
#include "views/ignore_dialog_win.h"

#include "catalogue/ignore_list.h"
#include "catalogue/main_window_port.h"
#include "foundation/registry_settings_store_win.h"
#include "localisation/localizer.h"
#include "ui/dialog_layout.h"

namespace kestrova {

namespace {
constexpr int kClientWidth = 525;
constexpr int kClientHeight = 322;
}  // namespace

// The tick pictures come from the 20 x 20 icon list loaded with the dialog.
TfIgnore::TfIgnore() : checks_(LoadImageList("IL_ICONS", 20, 20)) {}

bool TfIgnore::Create() {
  if (!CreateForm("TfIgnore", "Kestrova Updater", kClientWidth, kClientHeight)) return false;
  const struct {
    TLabel& label;
    RECT box;  // left, top, width, height
    std::string text;
    bool wrap;
  } labels[] = {
      {label4_,
       {34, 40, 423, 49},
       Tr("Are you sure you want to ignore future update notifications for the selected application?"),
       true},
      {label1_, {61, 111, 404, 16}, Tr("Ignore updates for the current version only (recommended)"), false},
      {label2_, {61, 152, 404, 16}, Tr("Ignore all future updates for this application"), false},
      {label3_,
       {34, 192, 423, 49},
       Tr("Note: You can manage the list of ignored updates at any time from the upper Settings button."),
       true},
  };
  for (const auto& l : labels) {
    l.label.Create(hwnd(), l.box.left, l.box.top, l.box.right, l.box.bottom, l.text);
    l.label.SetFont("Tahoma", 13);
    // Only the two long notes wrap; the option captions stay on one line.
    l.label.SetFormat(DT_LEFT | (l.wrap ? DT_WORDBREAK : 0));
  }
  iVersion_.Create(hwnd(), 34, 110, 20, 20);
  iAll_.Create(hwnd(), 34, 150, 20, 20);
  for (TImageButton* b : {&bIgnore_, &bNo_}) {
    // Yes sits at x 265 and No at x 393. Both are anchored to the bottom right, so they follow a
    // resized form.
    b->Create(hwnd(), b == &bIgnore_ ? 265 : 393, 281, 116, 25, b == &bIgnore_ ? Tr("Yes") : Tr("No"));
    b->SetFont("Tahoma", 13, true);
    b->SetTextColour(RGB(255, 255, 255));
    b->anchorRight = b->anchorBottom = true;
    b->SetHandCursor(true);
  }
  SkinFormButtons(hwnd(), DefaultButtonFaces());
  iVersion_.OnClick = label1_.OnClick = [this] { iVersionClick(); };
  // The two choices exclude each other: option buttons for screen readers.
  iVersion_.SetCheck([this] { return label1_.Text(); }, ROLE_SYSTEM_RADIOBUTTON);
  iAll_.SetCheck([this] { return label2_.Text(); }, ROLE_SYSTEM_RADIOBUTTON);
  SetDefaultButton(&bIgnore_);
  iAll_.OnClick = label2_.OnClick = [this] { iAllClick(); };
  bIgnore_.OnClick = [this] { bIgnoreClick(); };
  bNo_.OnClick = [this] { bNoClick(); };
  FormCreate();
  return true;
}

void TfIgnore::FormCreate() { Choose(true); }

void TfIgnore::Choose(bool versionOnly) {
  versionMark_ = versionOnly ? 1 : 0;
  allMark_ = versionOnly ? 0 : 1;
  iVersion_.SetChecked(versionOnly);
  iAll_.SetChecked(!versionOnly);
  // Pictures are taken only when the list is long enough to hold the unticked index; otherwise
  // only the checked states change.
  if (checks_.Count() > kPictureUnticked) {
    iVersion_.SetPicture(checks_.Picture(versionOnly ? kPictureTicked : kPictureUnticked));
    iAll_.SetPicture(checks_.Picture(versionOnly ? kPictureUnticked : kPictureTicked));
  }
  iVersion_.Invalidate();
  iAll_.Invalidate();
}

void TfIgnore::iVersionClick() {
  // Clicking the option that is already chosen does nothing.
  if (versionMark_ != 1) Choose(true);
}

void TfIgnore::iAllClick() {
  if (allMark_ != 1) Choose(false);
}

void TfIgnore::bIgnoreClick() {
  // The version passed is targetVersion for the current-version choice and an empty string for the
  // all-updates choice.
  AddIgnore(Registry(), targetId, targetName, versionMark_ == 1 ? targetVersion : std::string(),
            Tr(kIgnoringVersionText));
  SetModalResult(kAnswerOk);
}

void TfIgnore::bNoClick() { SetModalResult(kAnswerCancel); }

}  // namespace kestrova

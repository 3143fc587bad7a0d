#pragma once
// The ignore dialog: asks whether to ignore the offered version of an application or every future
// update, and writes the choice into the ignore list.

#include <windows.h>

#include <string>

#include "ui/image_button_win.h"
#include "ui/image_list_win.h"
#include "ui/label_win.h"
#include "ui/sform_win.h"
#include "ui/transparent_image_win.h"

namespace kestrova {

class TfIgnore : public TsForm {
 public:
  TfIgnore();
  bool Create();

  std::string targetId;
  std::string targetVersion;  // the catalogue version
  std::string targetName;

  // The option marks: exactly one of them is 1.
  int VersionMark() const { return versionMark_; }
  int AllMark() const { return allMark_; }

  void iVersionClick();
  void iAllClick();
  void bIgnoreClick();
  void bNoClick();

  TImageButton& IgnoreButton() { return bIgnore_; }
  TImageButton& NoButton() { return bNo_; }
  TTransparentImage& VersionOption() { return iVersion_; }
  TTransparentImage& AllOption() { return iAll_; }
  TLabel& VersionLabel() { return label1_; }
  TLabel& AllLabel() { return label2_; }

 private:
  void FormCreate();
  void Choose(bool versionOnly);

  ImageList checks_;
  TLabel label4_, label1_, label2_, label3_;
  TTransparentImage iVersion_, iAll_;
  TImageButton bIgnore_, bNo_;
  int versionMark_ = 0;
  int allMark_ = 0;
};

}  // namespace kestrova

#pragma once
// The catalogue area's process-wide state: the two lists, the update count and the flags that keep
// the long operations from overlapping. User-interface thread only.

#include <string>

#include "catalogue/catalogue_model.h"

namespace kestrova {

struct CatalogueState {
  GroupList groups;
  AppList apps;
  std::string currentGroupId;  // the group the main window shows; emptied when the groups are discarded
  int updateCount = 0;
  bool catalogueLoading = false;
  bool checking = false;
  int timerBusyMark = 0;  // the Tag of TimerUpdate: 1 while a check it started runs
  bool popupShown = false;
};

CatalogueState& Catalogue();

}  // namespace kestrova

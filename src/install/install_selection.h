#pragma once
// Which applications an install request names: the ticked ones ("Install apps") or every one with an
// update (the bell's offer). Each named application is unticked on the way.

#include <functional>
#include <string>

#include "catalogue/catalogue_model.h"

namespace kestrova {

inline constexpr const char* kReinstallQuestion =
    "Some of the applications that you selected are already up-to-date; we recommend you to reinstall them "
    "only in case they are not working properly.\r\n\r\nDo you want to continue anyway?";

struct SelectionPass {
  std::string ids;        // each id followed by ","
  bool declined = false;  // the user answered No to the reinstall question: nothing is to be installed
};

// Visits the applications in list order; each ticked one (the "show all" id excepted) is added and
// unticked, and `unticked` is told. Before the first one that is installed and up to date,
// `confirmReinstall` is asked, once per pass; No ends the pass, the ones unticked so far staying so.
SelectionPass TakeSelectedIds(const AppList& apps, const std::function<bool()>& confirmReinstall,
                              const std::function<void(TOneApp&)>& unticked);

// Every application with an update, each id followed by ","; each is unticked and `unticked` told.
std::string TakeUpdateIds(const AppList& apps, const std::function<void(TOneApp&)>& unticked);

}  // namespace kestrova

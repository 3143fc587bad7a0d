#pragma once
// The installer kit's work: for each item, download the setup, check its digest, run it silently and
// wait for it. Runs on a worker thread and reports every step through `onStep`.

#include <functional>
#include <string>

#include "kit/install_list.h"

namespace kestrova::tools {

enum class ItemState { Waiting, Downloading, Installing, Done, Failed };

struct KitStep {
  size_t index;  // item index in the list
  ItemState state;
  std::string detail;  // why an item failed
};

// Installs every item in order, going on after a failed one; true when every item was installed.
// `workFolder` receives the downloads (created when missing).
bool RunInstallList(const InstallList& list, const std::string& workFolder,
                    const std::function<void(const KitStep&)>& onStep);

}  // namespace kestrova::tools

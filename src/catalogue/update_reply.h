#pragma once
// The update-check exchange: the installed-version list sent to the server (the "APPS" document) and
// the reply that marks the applications with updates.

#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_model.h"

namespace kestrova {

// Builds the "APPS" document: one entry per application the plug-in reports at least one version for,
// in list order, each with its id, "v" (the submitted state of the first version) and every version.
// The first version becomes the application's installed version.
std::string BuildAllAppsDocument(
    AppList& apps, const std::function<std::vector<std::string>(const std::string& id)>& queryVersions,
    const std::function<std::string(const std::string& id, const std::string& version)>& submittedState);

struct UpdateReplyHooks {
  std::function<bool(const std::string& id, const std::string& version)> isIgnored;
  std::function<void(const std::string& id, const std::string& version)> markSubmitted;
};

// Reads the "UPD" elements of `reply` until one is missing or incomplete. Returns the update count:
// every "y" that is not ignored counts, known to the catalogue or not; the first application with
// that id is marked with the offered version. The list is not sorted here.
int ApplyUpdateReply(std::string reply, AppList& apps, const UpdateReplyHooks& hooks);

// The bell's label: "%s new update(s)" with the count, in the active language.
std::string UpdatesLabel(int count);

}  // namespace kestrova

#pragma once
// Turning the catalogue reply into the group and application lists: records, translations, the
// 64-bit twins, empty groups, the program's own groups and the display order.

#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_model.h"

namespace kestrova {

// Names of the groups the program adds, as the interface language shows them (the caller gives the
// translations).
struct SpecialGroupNames {
  std::string showAll = "Show all";
  std::string selectedOnly = "Show selected only";
  std::string latestNews = "Latest news";
  std::string noApps = "Unable to load apps.";
};

struct CatalogueHooks {
  // Every version the plug-in reports for an id, the installed one first.
  std::function<std::vector<std::string>(const std::string& id)> queryVersions;
  std::function<void(const std::string& line)> log;
  // Before a list is replaced by the reply's (the records are freed with it).
  std::function<void()> discardGroups;
  std::function<void()> discardApps;
  bool is64BitWindows = false;
  SpecialGroupNames names;
};

// Reads "groups", "groups_lng" and "apps" out of `reply` into the lists. A reply without "groups" or
// without "apps" keeps that list as it was (the program's own groups are built again either way).
// The update marks are left as the records have them; the lists end sorted and the groups present.
void ApplyCatalogueReply(std::string& reply, GroupList& groups, AppList& apps, const CatalogueHooks& hooks);

// The 64-bit twin rule: a record with short name S + "_x64" takes the place of the record with short
// name S (letter case significant), keeping S and remembering the replaced id in `twinId`.
void MergeTwins(AppList& apps);
// On 32-bit Windows the "_x64" records are dropped.
void DropX64(AppList& apps);
// Removes every group no application belongs to, then adds the program's own groups.
void FinishGroups(GroupList& groups, const AppList& apps, const SpecialGroupNames& names);

// The translation as the program keeps it: at most 254 UTF-16 characters, then the system code page.
std::string CutTranslation(const std::string& utf8);

}  // namespace kestrova

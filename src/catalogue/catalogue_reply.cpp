/*
 * Turns the catalogue reply into the group and application lists. Elements are taken out of the
 * text one by one: groups from "groups", their names replaced from "groups_lng", and applications
 * from "apps" with installed versions asked of the plug-in hook. The 64-bit twins are then merged
 * or dropped, groups without applications are removed, the program's own groups are added, and the
 * applications are sorted. Every hook is optional and is called only when set.
 */
#include "catalogue/catalogue_reply.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "foundation/tagged_text.h"
#include "foundation/text_codec.h"

namespace kestrova {

namespace {

constexpr std::string_view kX64Suffix = "_x64";
// The limit counts UTF-16 code units, not characters of the UTF-8 text.
constexpr size_t kTranslationLength = 254;

void Log(const CatalogueHooks& hooks, const std::string& line) {
  if (hooks.log) hooks.log(line);
}

GroupList ReadGroups(TaggedText groupsText) {
  GroupList groups;
  std::string record;
  while (TakeElement("cat", groupsText, record)) {
    auto group = std::make_shared<TOneGroup>();
    // A record missing its id or name gets an empty id, and the next line drops it.
    if (!TakeElement("id", record, group->id) || !TakeElement("name", record, group->name)) group->id.clear();
    if (!group->id.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

void ApplyTranslations(TaggedText translations, GroupList& groups) {
  std::unordered_map<std::string, TOneGroup*> firstById;
  // Walking from the back lets an earlier group overwrite a later one with the same id. With
  // groups A and B both id 5, the map keeps A, so only the first one receives the translation.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) firstById[(*it)->id] = it->get();
  std::string record, id, translation;
  // The loop stops at the first translation record that lacks an id or a translation; records
  // after it are not applied.
  while (TakeElement("cat", translations, record) && TakeElement("id", record, id) &&
         TakeElement("translation", record, translation)) {
    if (auto found = firstById.find(id); found != firstById.end())
      found->second->name = CutTranslation(translation);
  }
}

// A record missing any required field gets an empty id, which ReadApps skips. "ver", "desc" and
// every "vercomplet" are still read and are optional.
AppPtr ReadApp(std::string& record) {
  auto app = std::make_shared<TOneApp>();
  if (!TakeElement("id", record, app->id) || !TakeElement("name", record, app->name) ||
      !TakeElement("sname", record, app->shortName) || !TakeElement("cat", record, app->groupId)) {
    app->id.clear();
  }
  TakeElement("ver", record, app->catalogueVersion);
  TakeElement("desc", record, app->description);
  std::string complete;
  while (TakeElement("vercomplet", record, complete)) app->completeVersions.push_back(complete);
  return app;
}

AppList ReadApps(TaggedText appsText, const CatalogueHooks& hooks) {
  AppList apps;
  std::string record;
  while (TakeElement("app", appsText, record)) {
    AppPtr app = ReadApp(record);
    // Logged before the empty-id check, so skipped records appear in the log with an empty id.
    Log(hooks, "Procesez aplicatia " + app->id);
    if (app->id.empty()) continue;
    if (hooks.queryVersions) {
      const std::vector<std::string> versions = hooks.queryVersions(app->id);
      // The first reported version is the installed one; no versions leaves the record as not
      // installed.
      if (!versions.empty()) app->installedVersion = versions.front();
    }
    apps.push_back(std::move(app));
  }
  return apps;
}

bool EndsWithX64(const std::string& shortName) {
  return shortName.size() >= kX64Suffix.size() &&
         std::string_view(shortName).substr(shortName.size() - kX64Suffix.size()) == kX64Suffix;
}

}  // namespace

std::string CutTranslation(const std::string& utf8) {
  std::u16string wide = Utf8ToUtf16(utf8);
  if (wide.size() > kTranslationLength) wide.resize(kTranslationLength);
  return Utf16ToAnsi(wide);
}

// Example: with [0 "foo", 1 "foo_x64"], visiting q=0 finds p=1. Record 1 is renamed "foo" and gets
// record 0's id as its twin id, the "foo" index swaps 0 for 1, and record 0 is marked removed. At
// q=1 the "foo_x64" set is now empty, so nothing else happens. Taking the set's first element
// means each "_x64" record replaces at most one record.
void MergeTwins(AppList& apps) {
  // Walking the list and searching it from its start for each record costs records squared; an index
  // of short names to positions (ordered, so "the first from the start" stays the first) gives the
  // same result. Only the record being visited is ever removed, so visiting in list order holds.
  std::unordered_map<std::string, std::set<size_t>> byShortName;
  for (size_t i = 0; i < apps.size(); ++i) byShortName[apps[i]->shortName].insert(i);
  std::vector<bool> removed(apps.size(), false);
  for (size_t q = 0; q < apps.size(); ++q) {
    const std::string qName = apps[q]->shortName;
    auto twins = byShortName.find(qName + std::string(kX64Suffix));
    if (twins == byShortName.end() || twins->second.empty()) continue;
    const size_t p = *twins->second.begin();
    twins->second.erase(twins->second.begin());
    apps[p]->shortName = qName;
    apps[p]->twinId = apps[q]->id;
    auto& sameName = byShortName[qName];
    sameName.erase(q);
    sameName.insert(p);
    removed[q] = true;
  }
  // Compacts in place and keeps the surviving records in their list order.
  size_t out = 0;
  for (size_t i = 0; i < apps.size(); ++i) {
    if (!removed[i]) apps[out++] = std::move(apps[i]);
  }
  apps.resize(out);
}

void DropX64(AppList& apps) {
  std::erase_if(apps, [](const AppPtr& app) { return EndsWithX64(app->shortName); });
}

void FinishGroups(GroupList& groups, const AppList& apps, const SpecialGroupNames& names) {
  std::unordered_set<std::string> used;
  for (const auto& app : apps) used.insert(app->groupId);
  // A group is kept only if at least one application names its id as its group.
  std::erase_if(groups, [&](const GroupPtr& group) { return !used.contains(group->id); });
  auto special = [](const char* id, const std::string& name) {
    auto group = std::make_shared<TOneGroup>();
    group->id = id;
    group->name = name;
    return group;
  };
  // With no group left, only the "no apps" group is added, without the other three.
  if (groups.empty()) {
    groups.push_back(special(kGroupNoApps, names.noApps));
    return;
  }
  // Otherwise the three groups are added at the front, in the order show all, selected only,
  // latest news.
  groups.insert(groups.begin(),
                {special(kGroupShowAll, names.showAll), special(kGroupSelectedOnly, names.selectedOnly),
                 special(kGroupLatestNews, names.latestNews)});
}

void ApplyCatalogueReply(std::string& reply, GroupList& groups, AppList& apps, const CatalogueHooks& hooks) {
  Log(hooks, "Procesez grupuri");
  std::string container;
  if (TakeElement("groups", reply, container)) {
    // Called only when the reply brings groups, and before the old list and its records are
    // replaced.
    if (hooks.discardGroups) hooks.discardGroups();
    groups = ReadGroups(TaggedText(std::move(container)));
  }
  if (TakeElement("groups_lng", reply, container))
    ApplyTranslations(TaggedText(std::move(container)), groups);

  Log(hooks, "Procesez aplicatiile");
  if (TakeElement("apps", reply, container)) {
    if (hooks.discardApps) hooks.discardApps();
    apps = ReadApps(TaggedText(std::move(container)), hooks);
  }

  // Runs on whatever list is present, even when the reply brought no "apps" and the old list was
  // kept.
  if (hooks.is64BitWindows)
    MergeTwins(apps);
  else
    DropX64(apps);

  Log(hooks, "Scot grupurile goale");
  FinishGroups(groups, apps, hooks.names);
  // Sorted last, so the short names given by the twin merge are the ones compared.
  SortApps(apps);
}

}  // namespace kestrova

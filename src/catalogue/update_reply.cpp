/*
 * Builds the serialized list of installed versions sent to the server and applies the server's
 * update reply to the app list; the registry lookups come in as callbacks, so neither function
 * opens a store itself.
 */
#include "catalogue/update_reply.h"

#include <unordered_map>

#include "foundation/serializer.h"
#include "foundation/tagged_text.h"
#include "foundation/text_codec.h"
#include "localisation/localizer.h"

namespace kestrova {

std::string BuildAllAppsDocument(
    AppList& apps, const std::function<std::vector<std::string>(const std::string& id)>& queryVersions,
    const std::function<std::string(const std::string& id, const std::string& version)>& submittedState) {
  auto all = TObjSerializator::ArrayNamed("allapps");
  int32_t next = 0;
  for (const AppPtr& app : apps) {
    const std::vector<std::string> versions = queryVersions(app->id);
    // Apps without a reported version are left out and keep their installedVersion; the first
    // version is the installed one and goes with its submitted state.
    if (versions.empty()) continue;
    app->installedVersion = versions.front();
    // Numbered 0, 1, 2 over the apps kept, so skipped apps leave no gaps.
    auto entry = TObjSerializator::ArrayIndexed(next++);
    entry->AddChild(TObjSerializator::StringNamed("id", AnsiToUtf16(app->id)));
    entry->AddChild(
        TObjSerializator::StringNamed("v", AnsiToUtf16(submittedState(app->id, versions.front()))));
    auto list = TObjSerializator::ArrayNamed("ver");
    for (size_t i = 0; i < versions.size(); ++i)
      list->AddChild(TObjSerializator::StringIndexed(static_cast<int32_t>(i), AnsiToUtf16(versions[i])));
    entry->AddChild(std::move(list));
    all->AddChild(std::move(entry));
  }
  auto root = TObjSerializator::ArrayNamed("");
  root->AddChild(std::move(all));
  return root->ToText();
}

int ApplyUpdateReply(std::string reply, AppList& apps, const UpdateReplyHooks& hooks) {
  std::unordered_map<std::string, TOneApp*> firstById;
  // Filled from the back, so for a repeated id the earliest app in the list holds the map slot.
  for (auto it = apps.rbegin(); it != apps.rend(); ++it) firstById[(*it)->id] = it->get();
  TaggedText rest(std::move(reply));
  int count = 0;
  std::string element, u, id, version, myVersion;
  // Stops at the first UPD element missing u, ID, ver or myver; any later elements are not read.
  while (TakeElement("UPD", rest, element) && TakeElement("u", element, u) &&
         TakeElement("ID", element, id) && TakeElement("ver", element, version) &&
         TakeElement("myver", element, myVersion)) {
    if (u != "y") {
      if (hooks.markSubmitted) hooks.markSubmitted(id, myVersion);
      continue;
    }
    if (hooks.isIgnored && hooks.isIgnored(id, version)) continue;
    // Counted even when no app in the list has that id.
    ++count;
    if (auto found = firstById.find(id); found != firstById.end()) {
      found->second->updateAvailable = true;
      found->second->newVersion = version;
    }
  }
  return count;
}

std::string UpdatesLabel(int count) { return WithValue(Tr("%s new update(s)"), std::to_string(count)); }

}  // namespace kestrova

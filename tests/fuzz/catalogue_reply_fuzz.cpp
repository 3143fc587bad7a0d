// The catalogue reply on arbitrary bytes, applied on top of a previous catalogue: the first byte picks
// 32- or 64-bit Windows. Whatever arrives, the lists keep their rules: groups never empty, the
// program's own groups in place, no application without an id, none of the dropped "_x64" records
// on 32-bit, and the display order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/catalogue_reply.h"
#include "fuzz/reply_tokens.h"

namespace {
void Check(bool condition) {
  if (!condition) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace kestrova;
  CatalogueHooks hooks;
  hooks.is64BitWindows = data[0] & 1;
  hooks.queryVersions = [](const std::string& id) {
    return id.size() % 3 == 0 ? std::vector<std::string>{id} : std::vector<std::string>{};
  };
  GroupList groups;
  AppList apps;
  std::string previous =
      "<groups><cat><id>1</id><name>G</name></cat></groups><apps><app><id>9</id><name>N</name>"
      "<sname>n_x64</sname><cat>1</cat></app></apps>";
  ApplyCatalogueReply(previous, groups, apps, hooks);
  std::string reply = fuzz::ReplyText(
      data + 1, size - 1,
      {"<groups>", "</groups>", "<groups_lng>", "</groups_lng>", "<apps>",        "</apps>",
       "<cat>",    "</cat>",    "<app>",        "</app>",        "<id>",          "</id>",
       "<name>",   "</name>",   "<sname>",      "</sname>",      "<translation>", "</translation>",
       "<ver>",    "</ver>",    "<vercomplet>", "</vercomplet>", "_x64",          "1",
       "9"});
  ApplyCatalogueReply(reply, groups, apps, hooks);

  Check(!groups.empty());
  Check(groups.size() == 1 ? groups[0]->id == kGroupNoApps : groups[0]->id == kGroupShowAll);
  for (const auto& app : apps) {
    Check(!app->id.empty());
    Check(hooks.is64BitWindows || !app->shortName.ends_with("_x64"));
  }
  for (size_t i = 1; i < apps.size(); ++i) Check(CompareApps(*apps[i], *apps[i - 1]) >= 0);
  return 0;
}

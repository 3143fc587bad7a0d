// The update-check reply on arbitrary bytes: the count equals the updates counted element by element,
// only catalogue applications are marked, and the reading ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/update_reply.h"
#include "fuzz/reply_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrova;
  AppList apps;
  for (const char* id : {"1", "2", "a"}) {
    auto app = std::make_shared<TOneApp>();
    app->id = id;
    apps.push_back(app);
  }
  int counted = 0, submitted = 0;
  UpdateReplyHooks hooks;
  hooks.isIgnored = [&](const std::string& id, const std::string&) {
    const bool ignored = id == "2";
    counted += ignored ? 0 : 1;
    return ignored;
  };
  hooks.markSubmitted = [&](const std::string&, const std::string&) { ++submitted; };
  const int count =
      ApplyUpdateReply(fuzz::ReplyText(data, size,
                                       {"<UPD>", "</UPD>", "<u>", "</u>", "<ID>", "</ID>", "<ver>", "</ver>",
                                        "<myver>", "</myver>", "y", "1", "2", "a"}),
                       apps, hooks);
  if (count != counted || count < 0) abort();
  if (apps[1]->updateAvailable) abort();
  if (count == 0 && (apps[0]->updateAvailable || apps[2]->updateAvailable)) abort();
  return 0;
}

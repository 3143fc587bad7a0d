// News replies and cache files on arbitrary bytes: parsing ends, the cache written from what was read
// reads back as the same items, and building the entries keeps every entry to one application.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/news.h"
#include "fuzz/reply_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrova;
  NewsList items = ParseNewsItems(fuzz::ReplyText(
      data, size,
      {"<ONENEWS>", "</ONENEWS>", "<ID>", "</ID>", "<APPID>", "</APPID>", "<TIP>", "</TIP>", "<IDREVIEW>",
       "</IDREVIEW>", "<NEW>", "</NEW>", "<NOTICED>", "</NOTICED>", "1", "2", "4", "8", "-"}));
  // An appId holding a tag or line break would not survive the cache's own format; the server's ids
  // are numbers, so only round-trip the items whose fields the format can carry.
  NewsList plain;
  for (const NewsPtr& item : items) {
    if (item->appId.find_first_of("<>\r\n") == std::string::npos && item->appId == item->appId.c_str())
      plain.push_back(item);
  }
  const NewsList back = ParseNewsItems(FormatNewsCache(plain));
  if (back.size() != plain.size()) abort();
  for (size_t i = 0; i < back.size(); ++i) {
    const TOneNews &a = *plain[i], &b = *back[i];
    if (a.id != b.id || a.tip != b.tip || a.idReview != b.idReview || a.isNew != b.isNew ||
        a.noticed != b.noticed)
      abort();
  }
  AppList apps;
  for (const char* id : {"1", "2", "4"}) {
    auto app = std::make_shared<TOneApp>();
    app->id = id;
    app->installedVersion = id[0] == '2' ? "1.0" : "";
    apps.push_back(app);
  }
  const NewsList entries = BuildNewsEntries(items, apps, false);
  if (entries.size() > items.size()) abort();
  for (const NewsRow& row : NewsRows(entries)) {
    if (!row.entry->app || (row.entry->app->id != row.entry->appId)) abort();
  }
  return 0;
}

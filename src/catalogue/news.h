#pragma once
// News items about catalogue applications: parsing (server reply and cache file), the cache's text, the
// ids the download asks after, linking to the catalogue, merging into display entries, the unseen
// counter, the marks of the news view and the review address. Portable: the Windows flows live in
// news_flows_win.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_model.h"
#include "foundation/settings_store.h"

namespace kestrova {

// Type bits of a news item.
enum NewsType : int32_t { kNewsReview = 1, kNewsVideo = 2, kNewsNewApp = 4, kNewsReviewPage = 8 };

// An item as read, or a merged display entry (the same record serves for both).
struct TOneNews {
  int64_t id = 0;
  std::string appId;
  int32_t tip = 0;
  bool linked = false;
  bool highlighted = false;  // the row's highlight, kept for the main window
  bool isNew = false;
  bool noticed = false;
  void* row = nullptr;  // the main window's row showing this entry; not owned
  AppPtr app;           // a copy of the linked catalogue application, owned by the item
  int64_t idReview = 0;
};

// Shared ownership: a hint that remembers an entry keeps it alive even when the lists are rebuilt.
using NewsPtr = std::shared_ptr<TOneNews>;
using NewsList = std::vector<NewsPtr>;

inline constexpr size_t kNewsCacheLimit = 100;
inline constexpr const char* kNewsCacheFile = "news.xml";

// One item from the contents of an "ONENEWS" element: "ID", "APPID", "TIP", "IDREVIEW" in that order
// of reading; a missing tag or a bad number stops there, keeping what was read. "NEW" and "NOTICED"
// are only looked at when all four were read.
TOneNews ParseNewsItem(std::string element);
// Every "ONENEWS" element of the text, in order, up to the first that cannot be taken.
NewsList ParseNewsItems(std::string text);

// The cache file's text: one "ONENEWS" line per item, CR LF after each.
std::string FormatNewsCache(const NewsList& items);
// Drops items from the front until at most kNewsCacheLimit remain.
void TrimNewsItems(NewsList& items);

// The highest id per type value 1, 2, 4 and 8 that a download reports.
struct NewsIds {
  int64_t id1 = 0, id2 = 0, id4 = 0, id8 = 0;
};
// From the items (exact type match, 0 when none) or, when there are none, from the stored ids.
NewsIds KnownNewsIds(const NewsList& items, const std::function<int64_t(int32_t tip)>& stored);

// The stored highest id of a type value (subkey "ids", REG_BINARY signed 64-bit); 0 when missing.
int64_t ReadStoredNewsId(SettingsStore& store, int32_t tip);
// Writes `id` under the type's name only when it is above the stored value; failures are ignored.
void RecordNewsId(SettingsStore& store, int32_t tip, int64_t id);

// Whether the cache alone serves a news load: downloaded within the last hour (or the clock went
// back), the cache file exists, the load is not forced and Ctrl is not held.
bool UseNewsCacheOnly(double now, double lastDownload, bool cacheExists, bool force, bool ctrlDown);

// The steps of building the display entries, in their order (BuildNewsEntries runs them all).
void SortNewsItems(NewsList& items);
// Links one item: the first application whose id or twin id equals its appId decides.
void LinkNewsItem(TOneNews& item, const AppList& apps, bool newsForAll);
void PruneNewAppItems(NewsList& items, const AppList& apps, bool newsForAll);
NewsList MergeNewsEntries(const NewsList& items);
void SortNewsEntries(NewsList& entries);
// Sorts and links `items`, prunes the new-application items and answers the merged entries.
NewsList BuildNewsEntries(NewsList& items, const AppList& apps, bool newsForAll);

// The counter of the news group: linked entries not yet noticed, in decimal; empty when none.
std::string UnseenNewsCount(const NewsList& entries);

// What one row of the news view shows. Rows are made for the linked entries, in list order.
struct NewsRow {
  NewsPtr entry;  // the tag of every control of the row; its click opens the review
  bool newAppPicture = false;
  bool videoButton = false;
  bool reviewButton = false;
  bool newBadge = false;
};
std::vector<NewsRow> NewsRows(const NewsList& entries);

// The news view was shown: its entries and then every item are marked as noticed (the caller saves
// the cache and refreshes the counter).
void MarkNewsShown(NewsList& entries, NewsList& items);
// The news view was left: the noticed items lose their "new" mark (the caller saves the cache).
void MarkNewsLeft(NewsList& items);

// The first entry with a review (bit 1 or 8) about the application, or none.
NewsPtr ReviewEntryFor(const TOneApp& app, const NewsList& entries);

// base + "/review/" + name + "/" + review id + "?user=" + user [+ "#" + id for a type-1 review]; the
// name with blanks and then slashes made "-", name and user form-encoded.
std::string NewsReviewAddress(const TOneNews& entry, const std::string& base, const std::string& userName);

}  // namespace kestrova

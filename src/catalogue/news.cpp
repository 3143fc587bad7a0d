/*
 * Turns news items from the server's reply or the cache file into records, writes them back as
 * cache text, and builds the entries the news view shows. BuildNewsEntries sorts items by numeric
 * application id, links them to catalogue applications, prunes new-application announcements,
 * merges adjacent items of one application into entries and orders the entries by id. The other
 * functions keep the stored highest id per type, count unseen entries, set the view's marks and
 * build review addresses.
 */
#include "catalogue/news.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "foundation/settings_layout.h"
#include "foundation/tagged_text.h"
#include "net/form_encoding.h"

namespace kestrova {

namespace {

// A decimal number with an optional sign that fits the type; none otherwise.
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
  // The leading "+" is dropped because from_chars does not accept one, so "+42" gives 42, while
  // "", "+", "12x" or a value outside T give none.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <typename T>
bool TakeNumber(const char* name, std::string& source, T& out) {
  std::string value;
  if (!TakeElement(name, source, value)) return false;
  const std::optional<T> number = ParseDecimal<T>(value);
  if (!number) return false;
  out = *number;
  return true;
}

bool ReadFields(std::string& source, TOneNews& item) {
  if (!TakeNumber("ID", source, item.id)) return false;
  if (!TakeElement("APPID", source, item.appId)) return false;
  if (!TakeNumber("TIP", source, item.tip)) return false;
  int32_t review = 0;
  if (!TakeNumber("IDREVIEW", source, review)) return false;
  item.idReview = review;
  return true;
}

bool Has(const char* name, std::string& source) {
  std::string ignored;
  return TakeElement(name, source, ignored);
}

// An id that is not a decimal number counts as 0 and so sorts before every positive id.
int64_t AppIdNumber(const std::string& appId) { return ParseDecimal<int64_t>(appId).value_or(0); }

std::string TypeName(int32_t tip) { return std::to_string(tip); }

bool HasReview(int32_t tip) { return (tip & (kNewsReview | kNewsReviewPage)) != 0; }

}  // namespace

TOneNews ParseNewsItem(std::string element) {
  TOneNews item;
  if (ReadFields(element, item)) {
    item.isNew = Has("NEW", element);
    item.noticed = Has("NOTICED", element);
  }
  return item;
}

NewsList ParseNewsItems(std::string text) {
  TaggedText source(std::move(text));
  NewsList items;
  for (std::string element; TakeElement("ONENEWS", source, element);) {
    items.push_back(std::make_shared<TOneNews>(ParseNewsItem(std::move(element))));
  }
  return items;
}

std::string FormatNewsCache(const NewsList& items) {
  std::string text;
  for (const NewsPtr& item : items) {
    std::string fields = MakeElement("ID", std::to_string(item->id)) + MakeElement("APPID", item->appId) +
                         MakeElement("IDREVIEW", std::to_string(item->idReview)) +
                         MakeElement("TIP", std::to_string(item->tip));
    if (item->isNew) fields += MakeElement("NEW", "1");
    if (item->noticed) fields += MakeElement("NOTICED", "1");
    text += MakeElement("ONENEWS", fields) + "\r\n";
  }
  return text;
}

void TrimNewsItems(NewsList& items) {
  if (items.size() > kNewsCacheLimit) items.erase(items.begin(), items.end() - kNewsCacheLimit);
}

NewsIds KnownNewsIds(const NewsList& items, const std::function<int64_t(int32_t tip)>& stored) {
  // Once any item exists, the stored ids are not consulted, even for a type no item has. Items of
  // type 1 (ids 3 and 7) and type 4 (id 5) give {7, 0, 5, 0}.
  auto highest = [&](int32_t tip) {
    if (items.empty()) return stored(tip);
    int64_t best = 0;
    for (const NewsPtr& item : items) {
      if (item->tip == tip) best = std::max(best, item->id);
    }
    return best;
  };
  return {highest(1), highest(2), highest(4), highest(8)};
}

int64_t ReadStoredNewsId(SettingsStore& store, int32_t tip) {
  auto key = store.Open(RegHive::CurrentUser, kNewsIdsKey, RegAccess::Read, false);
  if (!key) return 0;
  const std::optional<std::string> bytes = ReadBinary(*key, TypeName(tip));
  // The value is named by the type's decimal number, for example "4", and must be exactly eight
  // bytes.
  if (!bytes || bytes->size() != sizeof(int64_t)) return 0;
  int64_t value = 0;
  std::memcpy(&value, bytes->data(), sizeof value);  // little-endian on every target
  return value;
}

void RecordNewsId(SettingsStore& store, int32_t tip, int64_t id) {
  // Ids only rise: with 10 stored, an item with id 9 writes nothing.
  if (id <= ReadStoredNewsId(store, tip)) return;
  auto key = store.Open(RegHive::CurrentUser, kNewsIdsKey, RegAccess::ReadWrite, true);
  if (!key) return;
  char bytes[sizeof id];
  std::memcpy(bytes, &id, sizeof id);
  WriteBinary(*key, TypeName(tip), std::string_view(bytes, sizeof bytes));
}

bool UseNewsCacheOnly(double now, double lastDownload, bool cacheExists, bool force, bool ctrlDown) {
  // Times are in days, so 1.0/24 is one hour. A download 30 minutes ago gives about 0.021, which
  // is under 0.042, and a negative difference also passes.
  return now - lastDownload <= 1.0 / 24 && cacheExists && !force && !ctrlDown;
}

void SortNewsItems(NewsList& items) {
  // std::sort is not stable, so items with the same application number keep no set order among
  // themselves.
  std::sort(items.begin(), items.end(),
            [](const NewsPtr& a, const NewsPtr& b) { return AppIdNumber(a->appId) < AppIdNumber(b->appId); });
}

void LinkNewsItem(TOneNews& item, const AppList& apps, bool newsForAll) {
  item.linked = false;
  const auto found = std::find_if(apps.begin(), apps.end(), [&](const AppPtr& app) {
    return app->id == item.appId || (!app->twinId.empty() && app->twinId == item.appId);
  });
  if (found == apps.end()) return;
  const TOneApp& app = **found;
  // An application that is not installed is linked only when news for all is on or the item
  // announces the application as new.
  if (newsForAll || !app.installedVersion.empty() || item.tip == kNewsNewApp) {
    item.app = CopyApp(app);
    item.linked = true;
  }
}

void PruneNewAppItems(NewsList& items, const AppList& apps, bool newsForAll) {
  size_t i = 0;
  while (i < items.size()) {
    TOneNews& item = *items[i];
    // The id is copied because erasing shifts elements, so `item` may refer to another item
    // afterwards while the predicate still needs this id.
    const std::string appId = item.appId;
    auto sameAppOtherType = [&](const NewsPtr& other) {
      return other->appId == appId && other->tip != kNewsNewApp;
    };
    // Only a new-application item that shares its application with items of other types is handled
    // here; every other item is kept.
    if (item.tip != kNewsNewApp || std::none_of(items.begin(), items.end(), sameAppOtherType)) {
      ++i;
      continue;
    }
    LinkNewsItem(item, apps, newsForAll);
    if (!item.linked) {
      ++i;
      continue;
    }
    // When the application is installed, the announcement goes and the other items stay. i is not
    // advanced, because the next item has moved into slot i.
    if (!item.app->installedVersion.empty()) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The application is not installed: its announcement stays, the other items about it go.
    const auto removedBefore =
        std::count_if(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i), sameAppOtherType);
    std::erase_if(items, sameAppOtherType);
    // Trace: with items A (tip 1), B (tip 4) and C (tip 2) of one uninstalled application and i =
    // 1 at B, A and C go, removedBefore is 1, B moves to slot 0 and i becomes 1.
    i = i - static_cast<size_t>(removedBefore) + 1;
  }
}

NewsList MergeNewsEntries(const NewsList& items) {
  NewsList entries;
  for (const NewsPtr& item : items) {
    // Only adjacent items are joined, which is why the items are sorted by application first.
    if (entries.empty() || entries.back()->appId != item->appId) {
      auto entry = std::make_shared<TOneNews>(*item);
      if (item->app) entry->app = CopyApp(*item->app);
      entries.push_back(std::move(entry));
      continue;
    }
    TOneNews& entry = *entries.back();
    // A plain review adds nothing to an entry that already links the review page.
    if (!(item->tip == kNewsReview && (entry.tip & kNewsReviewPage))) entry.tip |= item->tip;
    // An entry counts as new when any of its items is new, and as noticed only when every one of
    // them is.
    if (item->isNew) entry.isNew = true;
    if (!item->noticed) entry.noticed = false;
    entry.id = std::max(entry.id, item->id);
  }
  return entries;
}

void SortNewsEntries(NewsList& entries) {
  std::sort(entries.begin(), entries.end(), [](const NewsPtr& a, const NewsPtr& b) {
    return static_cast<int32_t>(a->id) > static_cast<int32_t>(b->id);
  });
}

NewsList BuildNewsEntries(NewsList& items, const AppList& apps, bool newsForAll) {
  // The order matters: merging needs the items of one application to be adjacent, and pruning
  // reads the links set just before it.
  SortNewsItems(items);
  for (const NewsPtr& item : items) LinkNewsItem(*item, apps, newsForAll);
  PruneNewAppItems(items, apps, newsForAll);
  NewsList entries = MergeNewsEntries(items);
  SortNewsEntries(entries);
  return entries;
}

std::string UnseenNewsCount(const NewsList& entries) {
  const auto unseen = std::count_if(entries.begin(), entries.end(),
                                    [](const NewsPtr& entry) { return entry->linked && !entry->noticed; });
  // Zero gives an empty text rather than "0"; three unseen entries give "3".
  return unseen == 0 ? std::string() : std::to_string(unseen);
}

std::vector<NewsRow> NewsRows(const NewsList& entries) {
  std::vector<NewsRow> rows;
  for (const NewsPtr& entry : entries) {
    if (!entry->linked) continue;
    rows.push_back({entry, (entry->tip & kNewsNewApp) != 0, (entry->tip & kNewsVideo) != 0,
                    HasReview(entry->tip), entry->isNew});
  }
  return rows;
}

void MarkNewsShown(NewsList& entries, NewsList& items) {
  for (const NewsPtr& entry : entries) {
    if (entry->linked) entry->noticed = true;
  }
  for (const NewsPtr& item : items) item->noticed = true;
}

void MarkNewsLeft(NewsList& items) {
  for (const NewsPtr& item : items) {
    if (item->noticed) item->isNew = false;
  }
}

NewsPtr ReviewEntryFor(const TOneApp& app, const NewsList& entries) {
  const std::string& key = app.newsKey();
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const NewsPtr& entry) {
    return entry->appId == key && HasReview(entry->tip);
  });
  return found == entries.end() ? nullptr : *found;
}

std::string NewsReviewAddress(const TOneNews& entry, const std::string& base, const std::string& userName) {
  std::string name = entry.app ? entry.app->name : std::string();
  // For example, "Foo Bar/Pro" becomes "Foo-Bar-Pro"; an entry without a linked application has an
  // empty name.
  std::replace(name.begin(), name.end(), ' ', '-');
  std::replace(name.begin(), name.end(), '/', '-');
  std::string address = base + "/review/" + FormEncode(name) + "/" + std::to_string(entry.idReview) +
                        "?user=" + FormEncode(userName);
  // Only a plain review (bit 1) gets the item's id as a fragment; an entry with bit 8 alone does
  // not.
  if (entry.tip & kNewsReview) address += "#" + std::to_string(entry.id);
  return address;
}

}  // namespace kestrova

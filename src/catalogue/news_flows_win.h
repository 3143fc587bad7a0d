#pragma once
// The news on the user-interface thread: the process-wide lists, loading them (cache, download,
// entries), the marks of the news view and the review page. The main window reads News() to draw the
// news rows (NewsRows) and the group's counter (UnseenNewsCount).

#include <string>

#include "catalogue/news.h"

namespace kestrova {

struct NewsState {
  NewsList items;    // newsItems: every item known, in application-id order once the entries are built
  NewsList entries;  // newsEntries: the merged display entries, highest id first
  bool loading = false;
};

NewsState& News();

// What a news load with progress asks of the main window, beside the splash of MainWindowPort.
class NewsWindowPort {
 public:
  virtual ~NewsWindowPort() = default;
  // The catalogue was reloaded (its groups recreated): the news group is the selected group again.
  virtual void ReselectNewsGroup() = 0;
  // The news were downloaded while the news view opens: the groups panel is built again.
  virtual void RebuildGroupsPanel() = 0;
};
// The port stays the caller's; null sets the stand-in (nothing to do) again.
void SetNewsWindowPort(NewsWindowPort* port);

// (false, true) at start-up and by the update checks; (true, false) when the news group is selected.
// Holding Ctrl forces the download.
void LoadNews(bool showProgress, bool forceDownload);
void LoadNewsCache();
void DownloadNews();
void SaveNewsCache();
void BuildNewsEntries();
std::string NewsCachePath();

// The news view shows the entries: they and every item are noticed, and the cache is saved. The caller
// refreshes the counter afterwards.
void NewsViewShown();
// The news view is left (another group, or the main window closes while it shows the news).
void NewsViewLeft();

// Opens the entry's review page in the browser.
void OpenNewsReview(const TOneNews& entry);

inline constexpr const char* kLoadingNewsText = "Please wait, loading the latest news...";

}  // namespace kestrova

#include "catalogue/news_flows_win.h"

#include <windows.h>

#include <memory>
#include <stdexcept>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/main_window_port.h"
#include "foundation/data_folder_win.h"
#include "foundation/date_time.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "localisation/localizer.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"

namespace kestrova {

namespace {

class NoNewsWindow : public NewsWindowPort {
 public:
  void ReselectNewsGroup() override {}
  void RebuildGroupsPanel() override {}
};

NewsWindowPort& StandIn() {
  static NoNewsWindow standIn;
  return standIn;
}

NewsWindowPort*& CurrentPort() {
  static NewsWindowPort* port = &StandIn();
  return port;
}

NewsWindowPort& NewsWindow() { return *CurrentPort(); }

// GetKeyState sets the high bit while the key is down, which makes the value negative.
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

void WaitForIcons() {
  // The predicate answers true while any catalogue application is still loading its icon.
  WaitProcessingMessages(
      [] {
        for (const AppPtr& app : Catalogue().apps) {
          if (app->iconLoading) return true;
        }
        return false;
      },
      10);
}

}  // namespace

NewsState& News() {
  static NewsState state;
  return state;
}

void SetNewsWindowPort(NewsWindowPort* port) { CurrentPort() = port ? port : &StandIn(); }

std::string NewsCachePath() {
  const std::string folder = DataFolder();
  return folder.empty() ? std::string() : folder + "\\" + kNewsCacheFile;
}

void LoadNews(bool showProgress, bool forceDownload) {
  NewsState& news = News();
  news.loading = true;
  // Both lists are emptied first, so the cache read next is not added to items of an earlier load.
  news.entries.clear();
  news.items.clear();
  LoadNewsCache();
  const double now = NowDateTime();
  const double last = ReadLastNewsDownload(Registry(), now);
  bool downloadedWithProgress = false;
  if (!UseNewsCacheOnly(now, last, FileExists(NewsCachePath()), forceDownload, CtrlDown())) {
    if (showProgress) {
      MainWindowPort& window = CatalogueWindow();
      window.ShowSplash(Tr(kLoadingNewsText));
      // With its check: the reload makes new records, which know of their updates only from a check.
      LoadAppsIntern(true);
      WaitForIcons();
      NewsWindow().ReselectNewsGroup();
      DownloadNews();
      SaveNewsCache();
      window.HideSplash();
      downloadedWithProgress = true;
    } else {
      DownloadNews();
      SaveNewsCache();
    }
  }
  BuildNewsEntries();
  if (downloadedWithProgress) NewsWindow().RebuildGroupsPanel();
  news.loading = false;
}

void LoadNewsCache() {
  NewsList cached = ParseNewsItems(ReadTextFile(NewsCachePath()));
  NewsList& items = News().items;
  items.insert(items.end(), cached.begin(), cached.end());
}

void DownloadNews() {
  // The time is stored before the request, so even a failed download counts toward the hour in
  // which an existing cache alone serves.
  WriteLastNewsDownload(Registry(), NowDateTime());
  NewsList& items = News().items;
  // The ids asked after are the highest held per type, or the stored ones when no item is held.
  const NewsIds ids = KnownNewsIds(items, [](int32_t tip) { return ReadStoredNewsId(Registry(), tip); });
  auto request = std::make_unique<TConectPHP>();
  std::string reply;
  if (Prepare(*request, GetNewsRequest(ids.id1, ids.id2, ids.id4, ids.id8))) {
    request->Start();
    WaitProcessingMessages([&] { return request->busy(); }, 10);
    reply = request->reply();
  }
  for (NewsPtr& item : ParseNewsItems(std::move(reply))) {
    RecordNewsId(Registry(), item->tip, item->id);
    // Downloaded items are marked new and their ids raise the stored highest ids. When Prepare
    // fails, the reply stays empty.
    item->isNew = true;
    items.push_back(std::move(item));
  }
  ReleaseLater(std::move(request));
}

void SaveNewsCache() {
  NewsList& items = News().items;
  if (items.empty()) return;  // the file keeps what it held
  // Trimming shortens the held list as well, not just the written text.
  TrimNewsItems(items);
  const std::string path = NewsCachePath();
  if (path.empty()) return;  // no data folder: no cache
  try {
    WriteTextFile(path, FormatNewsCache(items));
  } catch (const std::exception& e) {
    ReportException(e.what());
  }
}

void BuildNewsEntries() {
  NewsState& news = News();
  news.entries = BuildNewsEntries(news.items, Catalogue().apps, LoadUserSettings(Registry()).nfa);
}

void NewsViewShown() {
  NewsState& news = News();
  MarkNewsShown(news.entries, news.items);
  SaveNewsCache();
}

void NewsViewLeft() {
  MarkNewsLeft(News().items);
  SaveNewsCache();
}

void OpenNewsReview(const TOneNews& entry) {
  OpenWithShell(NewsReviewAddress(entry, BaseAddress(), UserName()));
}

}  // namespace kestrova

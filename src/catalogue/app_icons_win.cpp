#include "catalogue/app_icons_win.h"

#include <map>

#include "catalogue/catalogue_state.h"
#include "catalogue/file_names.h"
#include "foundation/data_folder_win.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"
#include "ui/icon_directory.h"

namespace kestrova {

namespace {

// The icon downloads in flight, owned here until their completion hands them to the deferred release.
std::map<const TConectPHPEx*, std::unique_ptr<TConectPHPEx>>& Downloads() {
  static std::map<const TConectPHPEx*, std::unique_ptr<TConectPHPEx>> downloads;
  return downloads;
}

std::shared_ptr<void> LoadIconFile(const std::string& path) {
  HICON icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  if (!icon) return nullptr;
  auto owned = std::make_shared<AppIcon>();
  owned->handle.reset(icon);
  try {
    owned->file = ReadTextFile(path);
  } catch (const std::exception&) {
  }
  return owned;
}

// A cached file is used unless it is dated more than a day ahead.
bool UsableCacheFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  auto ticks = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  constexpr uint64_t kDayTicks = 864'000'000'000ull;
  return ticks(data.ftLastWriteTime) < ticks(now) + kDayTicks;
}

void SetIcon(TOneApp& app, std::shared_ptr<void> icon) {
  app.icon = icon ? std::move(icon) : StockAppIcon(kPictureFailed);
  app.iconReady = true;
  CatalogueWindow().ShowAppIcon(app);
}

void IconArrived(const std::weak_ptr<TOneApp>& weak, const TConectPHPEx* request, const std::string& reply) {
  std::unique_ptr<TConectPHPEx> owned;
  if (auto found = Downloads().find(request); found != Downloads().end()) {
    owned = std::move(found->second);
    Downloads().erase(found);
  }
  const AppPtr app = weak.lock();  // gone when a reload freed the record meanwhile
  if (app) {
    const std::string path = IconCachePath(app->id);
    std::shared_ptr<void> icon;
    // Stored first and read back: what cannot be read as an icon is not kept in the cache either.
    // Without a data folder there is no cache, and the icon is shown as one that failed.
    if (!path.empty()) {
      ForceDirectories(DataFolder() + "\\cache");
      try {
        WriteTextFile(path, reply);
        icon = LoadIconFile(path);
      } catch (const std::exception&) {
      }
      if (!icon) DeleteFileA(path.c_str());
    }
    SetIcon(*app, std::move(icon));
  }
  if (owned) ReleaseLater(std::move(owned));
  if (app) {
    LoadNextIcon();
    app->iconLoading = false;
  }
}

// Starts the icon of one application; true when it was settled at once (from the cache, or refused).
bool StartIcon(const AppPtr& app) {
  app->iconLoading = true;
  if (!IsSafeFileId(app->id)) {
    DebugLog("Icon refused: the id is no file name: " + app->id);
    SetIcon(*app, nullptr);
    app->iconLoading = false;
    return true;
  }
  const std::string path = IconCachePath(app->id);
  if (UsableCacheFile(path)) {
    SetIcon(*app, LoadIconFile(path));
    app->iconLoading = false;
    return true;
  }
  auto request = std::make_unique<TConectPHPEx>();
  Prepare(*request, IconRequest(app->id));
  const std::weak_ptr<TOneApp> weak = app;
  request->SetOnDoneEx([weak](void* context, const std::string& reply, int, bool) {
    IconArrived(weak, static_cast<const TConectPHPEx*>(context), reply);
  });
  TConectPHPEx* started = request.get();
  Downloads()[started] = std::move(request);
  started->Start();
  return false;
}

AppPtr NextWithoutIcon() {
  for (const AppPtr& app : Catalogue().apps) {
    if (!app->iconLoading && !app->iconReady) return app;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<void> StockAppIcon(StockPicture picture) {
  auto icon = std::make_shared<AppIcon>();
  icon->stockPicture = picture;
  return icon;
}

HICON AppIconAt(const AppIcon& icon, int size) {
  if (!icon.handle) return nullptr;
  if (auto found = icon.sized.find(size); found != icon.sized.end()) return found->second.get();
  const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(icon.file.data()),
                                           icon.file.size());
  HICON made = nullptr;
  if (const auto image = BestIconImage(ReadIconDirectory(file), size)) {
    // The image's data as a resource holds it (a bitmap or a PNG), made at the size asked for.
    made = CreateIconFromResourceEx(const_cast<std::uint8_t*>(file.data() + image->offset),
                                    static_cast<DWORD>(image->size), TRUE, 0x00030000, size, size,
                                    LR_DEFAULTCOLOR);
  }
  // What the file's directory does not give is drawn from the icon as loaded.
  if (!made) made = CopyIcon(icon.handle.get());
  return icon.sized.emplace(size, UniqueIcon(made)).first->second.get();
}

const AppIcon* AppIconOf(const TOneApp& app) { return static_cast<const AppIcon*>(app.icon.get()); }

std::string IconCachePath(const std::string& id) {
  const std::string folder = DataFolder();
  return folder.empty() ? std::string() : folder + "\\cache\\" + id + ".ico";
}

void PrepareIcon(const AppPtr& app) {
  if (StartIcon(app)) LoadNextIcon();
}

void LoadNextIcon() {
  // Cached icons are settled one after another in a loop, not by recursion: a catalogue of thousands
  // of cached icons must not nest that deep.
  while (AppPtr next = NextWithoutIcon()) {
    if (!StartIcon(next)) return;
  }
}

void CancelIconDownloads() {
  for (auto& [request, owned] : Downloads()) {
    owned->Abort();
    ReleaseLater(std::move(owned));
  }
  Downloads().clear();
}

size_t RunningIconDownloads() { return Downloads().size(); }

}  // namespace kestrova

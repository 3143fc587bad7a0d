#include "catalogue/plugin_host_win.h"

#include <memory>

#include "catalogue/download_win.h"
#include "catalogue/file_names.h"
#include "catalogue/main_window_port.h"
#include "catalogue/md5_win.h"
#include "catalogue/plugin_text.h"
#include "foundation/data_folder_win.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/held_file_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/tagged_text.h"
#include "foundation/text.h"
#include "foundation/text_codec.h"
#include "localisation/localizer.h"
#include "net/conect_php_win.h"
#include "trust/publisher_check_win.h"

namespace kestrova {

namespace {

constexpr char kLastDll[] = "lastdll";

// The buffer AppVer writes into, taken from the process heap for each call.
struct HeapBuffer {
  explicit HeapBuffer(size_t size) : data(static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size))) {}
  ~HeapBuffer() {
    if (data) HeapFree(GetProcessHeap(), 0, data);
  }
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;
  char* data;
};

// The publisher check of a plug-in held with writing denied; a refusal is logged with its reason.
bool FromOurPublisher(const std::string& path, const UniqueFile& file) {
  const PublisherCheck check = CheckPublisherOnce(path, CodeRole::kPlugin, BuildPinnedKeys(), file.get());
  if (!check.trusted()) DebugLog("Plug-in refused: " + path + ": " + DescribePublisherCheck(check));
  return check.trusted();
}

}  // namespace

UniqueFile PluginHost::HoldIntact(const std::string& path, const std::string& digest) {
  UniqueFile stored = OpenHeld(path);
  if (stored && checked_ && EqualsNoCase(checkedDigest_, digest) && SameFile(checked_.get(), stored.get()))
    return stored;
  checked_.reset();  // another build, or none: the one held so far is let go
  if (!stored) return {};
  if (!EqualsNoCase(StringMd5(ReadWhole(stored.get())), digest)) {
    DebugLog("Plug-in refused: its contents do not match its name " + digest);
    return {};
  }
  if (!FromOurPublisher(path, stored)) return {};
  checked_ = DuplicateHeld(stored.get());
  checkedDigest_ = digest;
  return stored;
}

std::string PluginPath(const std::string& digest) {
  const std::string folder = DataFolder();
  return folder.empty() ? std::string() : folder + "\\" + digest + ".dll";
}

// The module handle is given up on purpose, never freed: see the declaration.
PluginHost::~PluginHost() { static_cast<void>(module_.release()); }

bool PluginHost::InstallNewDllIfNeeded(const std::string& reply) {
  std::string text = reply, digest, url;
  if (!TakeElement("dllmd5", text, digest)) return false;
  if (!IsDigestName(digest)) {
    DebugLog("Plug-in refused: dllmd5 is no digest: " + digest);
    return true;  // like a download that did not match: nothing stored, nothing said
  }
  try {
    const std::string path = PluginPath(digest);
    if (path.empty()) return true;  // no data folder: no plug-in, as when its download fails
    if (FileExists(path)) {
      if (HoldIntact(path, digest)) {
        auto key = Registry().Open(RegHive::CurrentUser, kDataKey, RegAccess::ReadWrite, true);
        return key && WriteString(*key, kLastDll, digest);
      }
      // What an earlier store left behind (a write that failed part-way, a refused build that could not
      // be deleted) is no plug-in: it goes, and the announced build is fetched as if it were missing.
      DebugLog("Plug-in file does not hold its build, fetched again: " + path);
      DeleteFileA(path.c_str());
    }
    if (!TakeElement("DLLURL", text, url)) {
      CatalogueWindow().HideSplash();
      CatalogueWindow().Message(Tr(kDownloadErrorText), 1, 4);
      return false;
    }
    // Streamed to the file, which appears only once the body is whole: a part of a build is no build.
    bool stored = false;
    {
      auto request = std::make_unique<TConectPHP>();
      stored = DownloadWaiting(*request, url, path);
      ReleaseLater(std::move(request));
    }
    if (!stored) return true;
    // Digests are computed in lower case: an announcement in capitals never names the build it fetched.
    if (LowerAscii(digest) != digest) {
      DeleteFileA(path.c_str());
      return true;
    }
    // Checked as stored, held against writes; a build that does not match or is refused is thrown away
    // before the old build or "lastdll" is touched.
    if (!HoldIntact(path, digest)) {
      DeleteFileA(path.c_str());
      return true;
    }
    auto key = Registry().Open(RegHive::CurrentUser, kDataKey, RegAccess::ReadWrite, true);
    if (!key) return false;
    const std::string old = ReadString(*key, kLastDll).value_or("");
    // Fails while that file is loaded; never the new one, which has its own name.
    if (IsDigestName(old) && old != digest) DeleteFileA(PluginPath(old).c_str());
    return WriteString(*key, kLastDll, digest);
  } catch (const std::exception&) {
    return false;
  }
}

void PluginHost::Unload() {
  if (!module_) return;
  if (endBlock_) endBlock_();
  module_.reset();
  appVer_ = nullptr;
  startBlock_ = nullptr;
  endBlock_ = nullptr;
  pauseBlock_ = nullptr;
  resumeBlock_ = nullptr;
}

void PluginHost::LoadVerDll() {
  auto key = Registry().Open(RegHive::CurrentUser, kDataKey, RegAccess::Read, false);
  if (!key) return;
  const std::string digest = ReadString(*key, kLastDll).value_or("");
  if (digest.empty()) return;
  Unload();
  if (!IsDigestName(digest)) {
    DebugLog("Plug-in refused: lastdll is no digest: " + digest);
    return;
  }
  const std::string path = PluginPath(digest);
  if (path.empty()) return;
  const UniqueFile file = HoldIntact(path, digest);  // held until it is loaded
  if (!file) return;
  // The loader looks the name up again: it must still lead to the file checked.
  if (!HeldAt(file.get(), path)) {
    DebugLog("Plug-in refused: " + path + " does not lead to the file checked");
    return;
  }
  const std::u16string wide = AnsiToUtf16(path);
  module_.reset(
      LoadLibraryExW(reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module_) return;
  // The exports are plain functions of the given types; the cast from the loader's generic pointer is
  // the one way to reach them.
  auto find = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module_.get(), name)); };
  appVer_ = reinterpret_cast<AppVerFn>(find("AppVer"));
  endBlock_ = reinterpret_cast<BlockFn>(find("EndBlock"));
  startBlock_ = reinterpret_cast<StartBlockFn>(find("StartBlock"));
  resumeBlock_ = reinterpret_cast<BlockFn>(find("ResumeBlock"));
  pauseBlock_ = reinterpret_cast<BlockFn>(find("PauseBlock"));
  if (startBlock_) startBlock_(blockText_.c_str());
}

void PluginHost::QueryAppVersions(const std::string& id, std::vector<std::string>& versions) {
  versions.clear();
  if (!appVer_) return;
  HeapBuffer buffer(kAppVerBufferSize);
  if (!buffer.data) return;
  const std::string prefixed = LengthPrefixedId(id);
  appVer_(reinterpret_cast<const unsigned char*>(prefixed.data()), buffer.data);
  buffer.data[kAppVerBufferSize - 1] = '\0';  // a plug-in that forgot the terminator stops here
  versions = SplitVersionText(buffer.data);
}

std::vector<std::string> PluginHost::QueryAppVersions(const std::string& id) {
  std::vector<std::string> versions;
  QueryAppVersions(id, versions);
  return versions;
}

void PluginHost::EndBlock() {
  if (endBlock_) endBlock_();
}
void PluginHost::PauseBlock() {
  if (pauseBlock_) pauseBlock_();
}
void PluginHost::ResumeBlock() {
  if (resumeBlock_) resumeBlock_();
}

PluginHost& Plugin() {
  static PluginHost host;
  return host;
}

}  // namespace kestrova

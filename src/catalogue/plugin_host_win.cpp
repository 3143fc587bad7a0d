#include "catalogue/plugin_host_win.h"

#include <memory>

#include "catalogue/file_names.h"
#include "catalogue/main_window_port.h"
#include "catalogue/md5_win.h"
#include "catalogue/plugin_text.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/tagged_text.h"
#include "foundation/text.h"
#include "net/conect_php_win.h"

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

// Reads the whole file through a handle that denies writing and deleting to others, so that what was
// checked is what gets loaded while the handle stays open.
std::string ReadLocked(const UniqueFile& file) {
  std::string bytes;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7fffffff) return bytes;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() &&
      (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size()))
    bytes.clear();
  return bytes;
}

std::string Download(const std::string& url) {
  auto request = std::make_unique<TConectPHP>();
  request->SetMode(TConectPHP::kGet);
  request->SetUrl(url);
  request->Start();
  WaitProcessingMessages([&] { return request->busy(); }, 10);
  std::string body = request->reply();
  ReleaseLater(std::move(request));
  return body;
}

}  // namespace

std::string PluginPath(const std::string& digest) { return DataFolder() + "\\" + digest + ".dll"; }

bool PluginHost::InstallNewDllIfNeeded(const std::string& reply) {
  std::string text = reply, digest, url;
  if (!TakeElement("dllmd5", text, digest)) return false;
  if (!IsDigestName(digest)) {
    DebugLog("Plug-in refused: dllmd5 is no digest: " + digest);
    return true;  // like a download that did not match: nothing stored, nothing said
  }
  try {
    if (FileExists(PluginPath(digest))) {
      auto key = Registry().Open(RegHive::CurrentUser, kDataKey, RegAccess::ReadWrite, true);
      return key && WriteString(*key, kLastDll, digest);
    }
    if (!TakeElement("DLLURL", text, url)) {
      CatalogueWindow().HideSplash();
      CatalogueWindow().Message(kDownloadErrorText, 1, 4);
      return false;
    }
    const std::string body = Download(url);
    if (body.empty() || StringMd5(body) != digest) return true;
    auto key = Registry().Open(RegHive::CurrentUser, kDataKey, RegAccess::ReadWrite, true);
    if (!key) return false;
    const std::string old = ReadString(*key, kLastDll).value_or("");
    if (IsDigestName(old)) DeleteFileA(PluginPath(old).c_str());  // fails while that file is loaded
    WriteTextFile(PluginPath(digest), body);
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
  UniqueFile file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return;
  if (!EqualsNoCase(StringMd5(ReadLocked(file)), digest)) {
    DebugLog("Plug-in refused: its contents do not match its name " + digest);
    return;
  }
  module_.reset(LoadLibraryA(path.c_str()));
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

#pragma once
// The version-detection plug-in as the program hosts it: announced by the server, stored in the data
// folder under its own digest, checked and loaded, and asked for the versions of each application.

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/win_handle.h"

namespace kestrova {

inline constexpr const char* kDownloadErrorText = "Download error. Please try again later.";

class PluginHost {
 public:
  PluginHost() = default;
  // Leaves the plug-in loaded: at the program's end it has been told EndBlock only, and a thread of its
  // own may still be finishing that block; the system unmaps the library after every thread has ended.
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // Makes sure the plug-in a reply announces ("dllmd5", "DLLURL") is stored and recorded as "lastdll".
  // True when the reply named one and no error stopped the work (a download that fails or does not
  // match stores nothing and still answers true). Does not load it.
  bool InstallNewDllIfNeeded(const std::string& reply);
  // Loads the plug-in "lastdll" names, after its contents proved to match that digest, replacing the
  // loaded one, and hands StartBlock the block text.
  void LoadVerDll();
  // Clears `versions` and fills it with what AppVer reports; empty without a plug-in or AppVer.
  void QueryAppVersions(const std::string& id, std::vector<std::string>& versions);
  std::vector<std::string> QueryAppVersions(const std::string& id);

  bool HasAppVer() const { return appVer_ != nullptr; }
  void SetBlockText(std::string text) { blockText_ = std::move(text); }
  const std::string& BlockText() const { return blockText_; }

  void EndBlock();
  void PauseBlock();
  void ResumeBlock();

 private:
  using AppVerFn = void(__stdcall*)(const unsigned char* id, char* out);
  using StartBlockFn = void(__stdcall*)(const char* text);
  using BlockFn = void(__stdcall*)();

  void Unload();
  // The stored plug-in at `path` held against writes, when its bytes give `digest` and our publisher
  // built it; else empty (and a refusal is logged).
  UniqueFile HoldIntact(const std::string& path, const std::string& digest);

  // The plug-in file that last passed those checks, held until another build is asked for: while it stays
  // held nobody can have changed it, so the same file found again needs no new reading.
  UniqueFile checked_;
  std::string checkedDigest_;
  UniqueModule module_;
  AppVerFn appVer_ = nullptr;
  StartBlockFn startBlock_ = nullptr;
  BlockFn endBlock_ = nullptr;
  BlockFn pauseBlock_ = nullptr;
  BlockFn resumeBlock_ = nullptr;
  std::string blockText_;
};

PluginHost& Plugin();

// The plug-in file of a digest in the data folder; empty without a data folder.
std::string PluginPath(const std::string& digest);

}  // namespace kestrova

/*
 * Installs each item of an InstallList in order on the calling thread and reports progress through
 * onStep. For each item, InstallOne downloads the setup, stores it and keeps it open with writing
 * denied, and checks its MD5 against the list. It optionally fetches an icon, then runs the setup
 * without a window and waits for its exit code. An item gets a Downloading step, an Installing
 * step once the digest matches, and then one Done or Failed step from RunInstallList.
 */
#include "kit/kit_runner_win.h"

#include <windows.h>

#include "common/http_get_win.h"
#include "common/md5_win.h"
#include "foundation/environment_win.h"
#include "foundation/text.h"
#include "foundation/win_handle.h"

namespace kestrova::tools {

namespace {

// Ten minutes; a setup still running after that is terminated and its item fails.
constexpr DWORD kSetupTimeoutMs = 10 * 60 * 1000;

// Writes the file and opens it again for reading with writing denied to everyone, so that the bytes
// whose digest is checked are the bytes that run.
UniqueFile StoreAndHold(const std::string& path, const std::string& bytes) {
  try {
    WriteTextFile(path, bytes);
  } catch (const std::exception&) {
    return UniqueFile();
  }
  return UniqueFile(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Returns an empty text on success, otherwise the reason, which becomes the detail of the Failed
// step.
std::string InstallOne(const InstallItem& item, const std::string& folder, size_t index,
                       const std::function<void(const KitStep&)>& onStep) {
  onStep({index, ItemState::Downloading, {}});
  std::optional<std::string> body = HttpGet(item.url);
  if (!body || body->empty()) return "download failed";
  std::string setupPath = folder + "\\" + item.id + "_setup.exe";
  UniqueFile held = StoreAndHold(setupPath, *body);
  if (!held) return "cannot store the setup";
  std::optional<std::string> digest = Md5OfFile(held.get());
  // The held handle is closed before deleting, since the file was opened sharing only reading and
  // cannot be deleted while it is open.
  if (!digest || !EqualsNoCase(*digest, item.md5)) {
    held.reset();
    DeleteFileA(setupPath.c_str());
    return "digest mismatch, setup not run";
  }
  std::string iconFile;
  if (!item.iconUrl.empty()) {
    // An icon whose download fails is left out, and the setup then runs without /icon.
    if (std::optional<std::string> icon = HttpGet(item.iconUrl)) {
      iconFile = folder + "\\" + item.id + ".ico";
      try {
        WriteTextFile(iconFile, *icon);
      } catch (const std::exception&) {
        iconFile.clear();  // the setup falls back to its own icon
      }
    }
  }
  onStep({index, ItemState::Installing, {}});
  std::string commandLine = SetupCommandLine(setupPath, item, iconFile);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(setupPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      folder.c_str(), &startup, &process))
    return "the setup did not start";
  UniqueKernelHandle processHandle(process.hProcess);
  UniqueKernelHandle threadHandle(process.hThread);
  // The hold ends only once the setup runs, so the file cannot be rewritten between the digest
  // check and the start.
  held.reset();
  if (WaitForSingleObject(processHandle.get(), kSetupTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(processHandle.get(), 1);
    return "the setup did not end";
  }
  // Starts at 1 so that a failed GetExitCodeProcess counts as a failed setup.
  DWORD exitCode = 1;
  GetExitCodeProcess(processHandle.get(), &exitCode);
  if (exitCode != 0) return "the setup failed with code " + std::to_string(exitCode);
  return {};
}

}  // namespace

bool RunInstallList(const InstallList& list, const std::string& workFolder,
                    const std::function<void(const KitStep&)>& onStep) {
  ForceDirectories(workFolder);
  // Refused items already make the run a failure, even when every listed item installs.
  bool allDone = list.refused.empty();
  for (size_t i = 0; i < list.items.size(); ++i) {
    std::string failure = InstallOne(list.items[i], workFolder, i, onStep);
    onStep({i, failure.empty() ? ItemState::Done : ItemState::Failed, failure});
    allDone = allDone && failure.empty();
  }
  return allDone;
}

}  // namespace kestrova::tools

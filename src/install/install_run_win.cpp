/*
 * Drives an install run on the interface thread. RequestInstall disables the main window, shows
 * the splash, records the ids and starts an asynchronous request. The request's completion handler
 * passes the reply to InstallReply, which runs RunInstall, logs an exception and re-enables the
 * window. RunInstall gets a kit checked by digest and publisher signature, either reused from the
 * data folder or downloaded along with its language files, and runs it. It then brings the window
 * forward, checks for updates and gives any pending notice. inAutoInstall is set at the request
 * and cleared on every way out of RunInstall.
 */
#include <exception>
#include <memory>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/download_win.h"
#include "catalogue/file_names.h"
#include "catalogue/main_window_port.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/date_time.h"
#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/held_file_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "install/install_flows_win.h"
#include "install/install_request.h"
#include "install/install_selection.h"
#include "install/install_state.h"
#include "install/kit_reply.h"
#include "localisation/localizer.h"
#include "net/endpoints_win.h"
#include "trust/publisher_check_win.h"

namespace kestrova {

namespace {

// Registry value under the data key that holds the digest of the last downloaded kit, so that file
// can be deleted before the next download.
constexpr char kLastKit[] = "lastkit";

// The install request in flight.
std::unique_ptr<TConectPHP>& PendingRequest() {
  // Holds the running request until its completion handler moves it out for release.
  static std::unique_ptr<TConectPHP> pending;
  return pending;
}

// The flag is cleared before the popup, so each request gives at most one notice.
void NotifyIfAsked() {
  InstallState& state = Installs();
  if (!state.notifyWhenDone) return;
  state.notifyWhenDone = false;
  CatalogueWindow().ShowUpdateFinishedPopup(Tr(kUpdateFinishedText));
}

// The end of a run that did not start the kit.
void EndRunWithoutKit() {
  Installs().inAutoInstall = false;
  NotifyIfAsked();
}

// The held kit when its contents match the digest and it carries our publisher's signature; else an
// empty handle and the file deleted (a refused signature is logged), so the data folder keeps no
// program that is not what its name says.
UniqueFile HeldIfVerified(const std::string& path, const std::string& digest) {
  UniqueFile kit = OpenHeld(path);
  if (!kit) return {};
  // FileMd5 gives lower-case digits, so they are upper-cased; the announced digest matches only
  // when written in upper case.
  if (UpperAscii(FileMd5(kit.get())) != digest) {
    kit.reset();
    DeleteFileA(path.c_str());
    return {};
  }
  // The signature check gets the same open handle whose contents were just hashed.
  const PublisherCheck check = CheckPublisher(path, CodeRole::kKit, BuildPinnedKeys(), kit.get());
  if (check.trusted()) return kit;
  DebugLog("Installer kit refused: " + path + ": " + DescribePublisherCheck(check));
  kit.reset();
  DeleteFileA(path.c_str());
  return {};
}

// Leaves the kit's language files for the interface language in the installer folder.
void FetchLanguageFiles(const KitAnnouncement& kit, const std::string& folder) {
  InstallState& state = Installs();
  // An override set in InstallState takes precedence over the localizer's code.
  const std::string code = state.languageCode ? state.languageCode() : LanguageCode();
  if (code.empty()) return;  // the built-in English
  // The code becomes part of file names in the installer folder, so one that fails the name test
  // fetches nothing.
  if (!IsLanguageCodeName(code)) {
    DebugLog("Installer language files refused: the language code is no file name: " + code);
    return;
  }
  auto request = std::make_unique<TConectPHP>();
  for (const KitLanguageFile& file : KitLanguageFiles(KitFolderUrl(kit.url), kit.digest, code))
    WriteTextFile(folder + "\\" + file.fileName, GetWaiting(*request, file.url));
  ReleaseLater(std::move(request));
}

// The kit verified, from the data folder or freshly fetched; empty when it cannot be had.
UniqueFile ReadyKit(const KitAnnouncement& kit) {
  // The digest becomes the kit's file name, so it is checked before any path is built from it.
  if (!IsDigestName(kit.digest)) {
    DebugLog("Installer kit refused: INSTALLERMD5 is no digest: " + kit.digest);
    return {};
  }
  const std::string path = KitPath(kit.digest);
  if (path.empty()) return {};  // no data folder: no kit
  if (FileExists(path)) {
    // A stored kit that fails verification is deleted by HeldIfVerified, and the code falls
    // through to a fresh download.
    if (UniqueFile stored = HeldIfVerified(path, kit.digest)) return stored;
  }
  auto key = Registry().Open(RegHive::CurrentUser, kDataKey, RegAccess::ReadWrite, true);
  // Without the key, no old kit is deleted and the new digest is not recorded.
  const std::string old = key ? ReadString(*key, kLastKit).value_or("") : std::string();
  // Only a digest-shaped recorded name is turned into a path for deletion.
  if (IsDigestName(old)) DeleteFileA(KitPath(old).c_str());
  {
    auto request = std::make_unique<TConectPHP>();
    DownloadWaiting(*request, kit.url, path);
    ReleaseLater(std::move(request));
  }
  // The download is verified the same way; a failure leaves no file behind.
  UniqueFile fetched = HeldIfVerified(path, kit.digest);
  if (!fetched) return {};
  // The digest is recorded only once the kit has passed both checks.
  if (key) WriteString(*key, kLastKit, kit.digest);
  const std::string folder = InstallerDir();
  if (folder.empty()) return fetched;  // no language folder: no language files
  // Language files from an earlier kit are cleared out before the new ones are fetched; a missing
  // folder is created instead.
  if (DirectoryExists(folder))
    ClearDirectory(folder);
  else
    ForceDirectories(folder);
  FetchLanguageFiles(kit, folder);
  return fetched;
}

}  // namespace

void BInstallClick() {
  MainWindowPort& window = CatalogueWindow();
  const SelectionPass pass = TakeSelectedIds(
      Catalogue().apps, [&] { return window.Message(Tr(kReinstallQuestion), 4, 1 | 2) == 6; },
      [&](TOneApp& app) { window.ShowAppChecked(app); });
  window.UpdateInstallCaption();
  // After a No to the reinstall question nothing is requested, though the applications unticked so
  // far stay unticked.
  if (pass.declined) return;
  // With nothing ticked, the bell's action runs instead of a request.
  if (pass.ids.empty())
    window.BellClick();
  else
    RequestInstall(pass.ids);
}

void InstallAllUpdates() {
  MainWindowPort& window = CatalogueWindow();
  const std::string ids = TakeUpdateIds(Catalogue().apps, [&](TOneApp& app) { window.ShowAppChecked(app); });
  window.UpdateInstallCaption();
  if (!ids.empty()) RequestInstall(ids);
}

void RequestInstall(const std::string& idList) {
  MainWindowPort& window = CatalogueWindow();
  // Set before the request leaves, so InstallInProgress answers true while the reply is awaited.
  Installs().inAutoInstall = true;
  window.EnableMain(false);
  window.ShowSplash(Tr(kRetrievingInstallerText));
  const std::vector<std::string> ids = SplitIdList(idList);
  RecordInstallRequest(Registry(), ids, NowDateTime());
  auto request = std::make_unique<TConectPHP>();
  Prepare(*request, GetAppRequest(CurrentIdentity(), ids));
  // The raw pointer is still needed after ownership moves into the slot, to start the request.
  TConectPHP* started = request.get();
  request->SetOnDone([](const std::string& reply, int, bool) {
    ReleaseLater(std::move(PendingRequest()));
    InstallReply(reply);
  });
  // Stored before Start, so the slot holds the request whenever the handler runs.
  PendingRequest() = std::move(request);
  started->Start();
}

void InstallReply(const std::string& reply) {
  // Whatever way the run ends, the window is re-enabled and the splash hidden below.
  try {
    RunInstall(reply);
  } catch (const std::exception& e) {
    DebugLog(std::string("Install run ended: ") + e.what());
    Installs().inAutoInstall = false;
  }
  CatalogueWindow().EnableMain(true);
  CatalogueWindow().HideSplash();
}

void RunInstall(const std::string& reply) {
  MainWindowPort& window = CatalogueWindow();
  const std::optional<KitAnnouncement> kit = TakeKitAnnouncement(reply);
  // A missing announcement or a failed plugin update both end the run with the download error.
  if (!kit || !Plugin().InstallNewDllIfNeeded(kit->input)) {
    window.HideSplash();
    window.Message(Tr(kDownloadErrorText), 1, 4);
    EndRunWithoutKit();
    return;
  }
  RunFile input(".xml", kit->input);
  UniqueFile ready = ReadyKit(*kit);
  if (!ready) {
    window.Message(Tr(kDownloadErrorText), 1, 4);
    EndRunWithoutKit();
    return;
  }
  // KitPath is rebuilt from the same digest ReadyKit used, so it names the file that is held.
  RunInstallerKit(KitPath(kit->digest), std::move(input), std::move(ready));
  Installs().inAutoInstall = false;
  DebugLog("S-a setat inAutoInstall");
  window.ShowFromTray();
  ForceForeground(static_cast<HWND>(window.MainHandle()));
  // Once the kit has ended, the update check refreshes what the catalogue shows.
  BCheckUpdatesClick();
  NotifyIfAsked();
}

}  // namespace kestrova

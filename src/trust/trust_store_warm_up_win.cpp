#include "trust/trust_store_warm_up_win.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <system_error>

#include "foundation/held_file_win.h"
#include "trust/publisher_check_win.h"

namespace kestrova {

namespace {

void WarmUp(const std::string& plugin) noexcept {
  try {
    if (HCERTSTORE root = CertOpenSystemStoreA(0, "ROOT")) CertCloseStore(root, 0);
    if (plugin.empty()) return;
    if (const UniqueFile held = OpenHeld(plugin))
      CheckPublisherOnce(plugin, CodeRole::kPlugin, BuildPinnedKeys(), held.get());
  } catch (...) {
    // The loads check for themselves.
  }
}

}  // namespace

TrustStoreWarmUp::TrustStoreWarmUp(std::string plugin) {
  try {
    thread_ = std::thread(WarmUp, std::move(plugin));
  } catch (const std::system_error&) {
    // No thread: the first check does it all, as it would without this.
  }
}

TrustStoreWarmUp::~TrustStoreWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace kestrova

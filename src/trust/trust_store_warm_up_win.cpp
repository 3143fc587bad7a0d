#include "trust/trust_store_warm_up_win.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <system_error>

#include "foundation/held_file_win.h"
#include "trust/publisher_check_win.h"

namespace kestrova {

namespace {

void WarmUp(const std::string& plugin, bool secureConnections) noexcept {
  try {
    if (secureConnections) {
      if (HCERTSTORE root = CertOpenSystemStoreA(0, "ROOT")) CertCloseStore(root, 0);
    }
    if (plugin.empty()) return;
    if (const UniqueFile held = OpenHeld(plugin))
      CheckPublisherOnce(plugin, CodeRole::kPlugin, BuildPinnedKeys(), held.get());
  } catch (...) {
    // The loads check for themselves.
  }
}

void RunEach(const std::vector<std::function<void()>>& actions) noexcept {
  for (const auto& action : actions) {
    try {
      action();
    } catch (...) {
      // Each action is the caller's; one that fails leaves the others.
    }
  }
}

}  // namespace

TrustStoreWarmUp::TrustStoreWarmUp(std::string plugin, bool secureConnections) {
  try {
    thread_ = std::thread(
        [this, plugin = std::move(plugin), secureConnections] { Work(plugin, secureConnections); });
  } catch (const std::system_error&) {
    // No thread: the first check does it all, as it would without this.
    ended_ = true;
  }
}

TrustStoreWarmUp::~TrustStoreWarmUp() {
  if (thread_.joinable()) thread_.join();
}

void TrustStoreWarmUp::Work(const std::string& plugin, bool secureConnections) noexcept {
  WarmUp(plugin, secureConnections);
  std::vector<std::function<void()>> due;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
    due.swap(afterWards_);
  }
  RunEach(due);
}

void TrustStoreWarmUp::AfterWards(std::function<void()> action) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!ended_) {
      afterWards_.push_back(std::move(action));
      return;
    }
  }
  RunEach({std::move(action)});
}

}  // namespace kestrova

#include "trust/trust_store_warm_up_win.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <system_error>

namespace kestrova {

namespace {

void ReadRootStore() noexcept {
  if (HCERTSTORE root = CertOpenSystemStoreA(0, "ROOT")) CertCloseStore(root, 0);
}

}  // namespace

TrustStoreWarmUp::TrustStoreWarmUp() {
  try {
    thread_ = std::thread(ReadRootStore);
  } catch (const std::system_error&) {
    // No thread: the first check reads the store itself, as it would without this.
  }
}

TrustStoreWarmUp::~TrustStoreWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace kestrova

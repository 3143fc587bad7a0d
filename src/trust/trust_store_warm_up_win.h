#pragma once
// The platform reads its trusted root certificates once per process, when the first signature is checked;
// under Wine that reading imports every root certificate of the host and takes about a second. Started at
// the program's start on a thread of its own, it runs while the windows are made and the catalogue is
// asked for, instead of inside the first publisher check the start waits for. Checks are not changed:
// every file is still checked in full when it is used.

#include <thread>

namespace kestrova {

class TrustStoreWarmUp {
 public:
  TrustStoreWarmUp();
  // Waits for the reading to end (it is never cut short: the platform holds a lock meanwhile).
  ~TrustStoreWarmUp();
  TrustStoreWarmUp(const TrustStoreWarmUp&) = delete;
  TrustStoreWarmUp& operator=(const TrustStoreWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace kestrova

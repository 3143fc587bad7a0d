#pragma once
// The stored plug-in's publisher check, started at the program's start on a thread of its own: it runs
// while the windows are made and the catalogue is asked for, and the plug-in's loads at start find the
// verdict of its contents (CheckPublisherOnce). Nothing is trusted on this account: each load still reads
// the file through its own held handle and uses the verdict only for the very same contents.
// With secure connections the platform also reads its trusted root certificates there, which it does once
// per process before the first one is made (under Wine that imports every root certificate of the host,
// a third of a second or more); the publisher check itself never reads them.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrova {

class TrustStoreWarmUp {
 public:
  // `plugin`: the stored plug-in's file, or empty. `secureConnections`: the server is reached over https.
  TrustStoreWarmUp(std::string plugin, bool secureConnections);
  // Waits for the work to end (it is never cut short: the platform holds a lock meanwhile).
  ~TrustStoreWarmUp();
  TrustStoreWarmUp(const TrustStoreWarmUp&) = delete;
  TrustStoreWarmUp& operator=(const TrustStoreWarmUp&) = delete;

  // Runs `action` once the work has ended: at once on the caller when it has, else on the work's
  // thread as it ends. For what would only slow the work down meanwhile (another program's start).
  void AfterWards(std::function<void()> action);

 private:
  void Work(const std::string& plugin, bool secureConnections) noexcept;

  std::mutex lock_;
  bool ended_ = false;
  std::vector<std::function<void()>> afterWards_;
  std::thread thread_;  // last: started once the members it uses are made
};

}  // namespace kestrova

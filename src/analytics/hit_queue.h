#pragma once
// The hits waiting to be sent, oldest first. Posting threads append; the worker alone reads the head
// and removes it, so the head stays valid outside the lock. Once discarded (the worker ended), the
// queue frees what it held and refuses every later append.

#include <deque>
#include <memory>
#include <mutex>

#include "analytics/analytics_event.h"

namespace kestrova {

class HitQueue {
 public:
  enum class Appended { kRefused, kFirst, kBehind };
  // kRefused when the queue was discarded (the hit is then dropped); kFirst when the queue was empty.
  Appended Append(std::unique_ptr<Tevent> hit);
  // The oldest hit, left in the queue; null when empty.
  Tevent* Head();
  // Removes and frees `hit` when it is the head (the worker's hit in flight).
  void RemoveHead(const Tevent* hit);
  // Hits not yet delivered, the one in flight included.
  int Count();
  void Discard();

 private:
  std::mutex lock_;
  std::deque<std::unique_ptr<Tevent>> hits_;
  bool discarded_ = false;
};

}  // namespace kestrova

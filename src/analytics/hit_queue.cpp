/*
 * Guards the hit deque with one mutex; posting threads append, and the worker reads and removes
 * the head.
 */
#include "analytics/hit_queue.h"

namespace kestrova {

HitQueue::Appended HitQueue::Append(std::unique_ptr<Tevent> hit) {
  std::lock_guard<std::mutex> guard(lock_);
  if (discarded_) return Appended::kRefused;
  hits_.push_back(std::move(hit));
  // kFirst tells the poster the worker must be woken; an append behind other hits needs no
  // wake-up.
  return hits_.size() == 1 ? Appended::kFirst : Appended::kBehind;
}

Tevent* HitQueue::Head() {
  std::lock_guard<std::mutex> guard(lock_);
  return hits_.empty() ? nullptr : hits_.front().get();
}

void HitQueue::RemoveHead(const Tevent* hit) {
  std::unique_ptr<Tevent> removed;  // freed outside the lock
  std::lock_guard<std::mutex> guard(lock_);
  // A stale pointer, such as a completion for a hit no longer at the head, is ignored.
  if (hits_.empty() || hits_.front().get() != hit) return;
  removed = std::move(hits_.front());
  hits_.pop_front();
}

int HitQueue::Count() {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(hits_.size());
}

void HitQueue::Discard() {
  // The dropped hits are freed after the guard releases the lock, because dropped is declared
  // first and so destroyed last.
  std::deque<std::unique_ptr<Tevent>> dropped;
  std::lock_guard<std::mutex> guard(lock_);
  discarded_ = true;
  dropped.swap(hits_);
}

}  // namespace kestrova

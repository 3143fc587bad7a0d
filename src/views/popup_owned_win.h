#pragma once
// Windows that free themselves when they close (the popup, the hint): each lives in its class's list
// of open windows; closing posts a message to the window itself, and its handler removes the object
// from the list, after the handler that closed it has returned.

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kestrova {

inline constexpr UINT kFreeWindowMessage = WM_APP + 61;

template <typename T>
class OwnedWindows {
 public:
  T& Add(std::unique_ptr<T> window) {
    list_.push_back(std::move(window));
    return *list_.back();
  }
  // Frees the window; it must not be used afterwards.
  void Free(const T* window) {
    std::erase_if(list_, [window](const std::unique_ptr<T>& w) { return w.get() == window; });
  }
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (const auto& w : list_) out.push_back(w.get());
    return out;
  }

 private:
  std::vector<std::unique_ptr<T>> list_;
};

}  // namespace kestrova

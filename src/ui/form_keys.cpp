/*
 * Orders focus stops into reading lines, and maps a key and the focused control's kind to a form
 * action, without touching any window.
 */
#include "ui/form_keys.h"

#include <algorithm>
#include <numeric>

namespace kestrova {

std::vector<std::size_t> ReadingOrder(const std::vector<StopRect>& stops) {
  std::vector<std::size_t> byTop(stops.size());
  std::iota(byTop.begin(), byTop.end(), std::size_t{0});
  // Sorting by top, then by left, makes the highest control of each line its head.
  std::stable_sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
    return stops[a].top != stops[b].top ? stops[a].top < stops[b].top : stops[a].left < stops[b].left;
  });
  std::vector<std::size_t> order;
  order.reserve(stops.size());
  for (std::size_t first = 0; first < byTop.size();) {
    const StopRect& head = stops[byTop[first]];
    // A head from top 10 to 30 has its middle at 20. A stop at top 14 joins its line, while one at
    // top 20 starts the next line.
    const int middle = head.top + (head.bottom - head.top) / 2;
    std::size_t end = first + 1;
    while (end < byTop.size() && stops[byTop[end]].top < middle) ++end;
    // Within a line only left counts; the stable sort keeps stops of equal left in their top
    // order.
    std::stable_sort(byTop.begin() + static_cast<std::ptrdiff_t>(first),
                     byTop.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](std::size_t a, std::size_t b) { return stops[a].left < stops[b].left; });
    order.insert(order.end(), byTop.begin() + static_cast<std::ptrdiff_t>(first),
                 byTop.begin() + static_cast<std::ptrdiff_t>(end));
    first = end;
  }
  return order;
}

int NextInCycle(int count, int current, bool backwards) {
  if (count <= 0) return -1;
  // With count 3, a current of -1 goes to 0 forwards and to 2 backwards; a current of 2 going
  // forwards wraps to 0.
  if (current < 0 || current >= count) return backwards ? count - 1 : 0;
  return backwards ? (current + count - 1) % count : (current + 1) % count;
}

FormKeyAction ActionForKey(unsigned key, bool shift, StopKind focused) {
  const bool pressable = focused == StopKind::Button || focused == StopKind::Link;
  // Arrows move only from buttons, links and checks; edits and lists keep them.
  const bool arrowsMove = pressable || focused == StopKind::Check;
  switch (key) {
    case kKeyTab:
      return shift ? FormKeyAction::Previous : FormKeyAction::Next;
    case kKeyEscape:
      return FormKeyAction::Cancel;
    case kKeyReturn:
      return pressable ? FormKeyAction::Press : FormKeyAction::Default;
    case kKeySpace:
      if (pressable) return FormKeyAction::Press;
      return focused == StopKind::Check ? FormKeyAction::Toggle : FormKeyAction::None;
    case kKeyLeft:
    case kKeyUp:
      return arrowsMove ? FormKeyAction::Previous : FormKeyAction::None;
    case kKeyRight:
    case kKeyDown:
      return arrowsMove ? FormKeyAction::Next : FormKeyAction::None;
    default:
      return FormKeyAction::None;
  }
}

}  // namespace kestrova

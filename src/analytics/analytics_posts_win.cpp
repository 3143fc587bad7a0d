// The posts that only the library offers (the updater reports with events alone).
#include "analytics/analytics_engine_win.h"
#include "analytics/analytics_win.h"

namespace kestrova {

namespace {
// Builds a hit with make and hands it to PostEvent, doing nothing once the engine is stopped. An
// empty optional from make (an app view without a screen name) posts nothing, and any exception
// from building or posting is swallowed, so a post never throws to its caller.
template <typename Make>
void Post(Make make) {
  if (Engine().stopped) return;
  try {
    if (auto hit = make()) PostEvent(std::make_unique<Tevent>(std::move(*hit)));
  } catch (...) {
  }
}
}  // namespace

void Add_ANALYTICS_Timming(const char* screenName, const char* category, const char* variable,
                           const char* label, int32_t timeMs, bool interactive) {
  // The lambda captures the arguments by reference, which holds because Post calls it before
  // returning.
  Post([&] {
    return std::optional(MakeTimingHit(ArgText(screenName), ArgText(category), ArgText(variable),
                                       ArgText(label), timeMs, interactive));
  });
}

void Add_ANALYTICS_Social(const char* screenName, const char* network, const char* action,
                          const char* target) {
  Post([&] {
    return std::optional(
        MakeSocialHit(ArgText(screenName), ArgText(network), ArgText(action), ArgText(target)));
  });
}

void Add_ANALYTICS_Exception(const char* screenName, const char* description, bool fatal, bool interactive) {
  Post([&] {
    return std::optional(MakeExceptionHit(ArgText(screenName), ArgText(description), fatal, interactive));
  });
}

void Add_ANALYTICS_PageView(const char* screenName, const char* pagePath, bool interactive) {
  Post([&] { return std::optional(MakePageViewHit(ArgText(screenName), ArgText(pagePath), interactive)); });
}

void Add_ANALYTICS_AppView(const char* screenName, bool interactive) {
  // MakeAppViewHit already returns an optional, so it is not wrapped; an empty one posts nothing.
  Post([&] { return MakeAppViewHit(ArgText(screenName), interactive); });
}

}  // namespace kestrova

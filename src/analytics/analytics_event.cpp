/*
 * Builds the hits the engine sends, one maker per hit type. Every maker starts from the shared
 * helper, which sets the type, the screen name and the interactive flag. It then puts its own
 * parts into the general category, action, label and value fields. HitTypeName turns a stored type
 * number back into its name.
 */
#include "analytics/analytics_event.h"

#include <iterator>

namespace kestrova {

const char* HitTypeName(uint8_t hitType) {
  static constexpr const char* kNames[] = {"event", "social", "timing", "exception", "pageview", "appview"};
  // A number past the six names, such as 6, gives an empty text.
  return hitType < std::size(kNames) ? kNames[hitType] : "";
}

namespace {
Tevent Hit(HitType type, std::string_view screenName, bool interactive) {
  Tevent e;
  e.hitType = type;
  e.screenName = screenName;
  e.interactive = interactive ? 1 : 0;
  return e;
}
}  // namespace

Tevent MakeEventHit(std::string_view screenName, std::string_view category, std::string_view action,
                    std::string_view label, int32_t value) {
  Tevent e = Hit(kHitEvent, screenName, true);
  e.category = category;
  e.action = action;
  e.label = label;
  // Any negative value is stored as "-1": -5 becomes "-1", while 42 stays "42".
  e.value = value < 0 ? "-1" : std::to_string(value);
  return e;
}

Tevent MakeTimingHit(std::string_view screenName, std::string_view category, std::string_view variable,
                     std::string_view label, int32_t timeMs, bool interactive) {
  Tevent e = Hit(kHitTiming, screenName, interactive);
  e.category = category;
  // A timing keeps its variable in the action field.
  e.action = variable;
  e.label = label;
  e.value = std::to_string(timeMs);
  return e;
}

Tevent MakeSocialHit(std::string_view screenName, std::string_view network, std::string_view action,
                     std::string_view target) {
  Tevent e = Hit(kHitSocial, screenName, true);
  // Network and action are cut to kSocialTextLimit characters; shorter texts are kept whole.
  e.category = network.substr(0, kSocialTextLimit);
  e.action = action.substr(0, kSocialTextLimit);
  e.label = target;
  return e;
}

Tevent MakeExceptionHit(std::string_view screenName, std::string_view description, bool fatal,
                        bool interactive) {
  Tevent e = Hit(kHitException, screenName, interactive);
  e.label = description;
  e.value = fatal ? "1" : "0";
  return e;
}

Tevent MakePageViewHit(std::string_view screenName, std::string_view pagePath, bool interactive) {
  Tevent e = Hit(kHitPageView, screenName, interactive);
  // The page path is carried in the category field.
  e.category = pagePath;
  return e;
}

std::optional<Tevent> MakeAppViewHit(std::string_view screenName, bool interactive) {
  // Without a screen name no app view is made.
  if (screenName.empty()) return std::nullopt;
  return Hit(kHitAppView, screenName, interactive);
}

}  // namespace kestrova

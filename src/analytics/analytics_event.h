#pragma once
// One usage hit as it waits in the queue, and the rules that turn a post's arguments into one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/analytics_time.h"

namespace kestrova {

enum HitType : uint8_t {
  kHitEvent = 0,
  kHitSocial = 1,
  kHitTiming = 2,
  kHitException = 3,
  kHitPageView = 4,
  kHitAppView = 5,
};

// The "t" text of a hit type; empty for an unknown code.
const char* HitTypeName(uint8_t hitType);

// The four texts mean different things per hit type (see the builders below and hit_builder.h).
struct Tevent {
  explicit Tevent(int64_t createdMs = NowMs()) : created(createdMs) {}
  int64_t created;
  std::string category;
  std::string action;
  std::string label;
  std::string value;
  std::string screenName;
  uint8_t interactive = 1;  // 0: a non-interaction hit
  uint8_t hitType = kHitAppView;
};

// Social network and action are cut to this many characters.
inline constexpr size_t kSocialTextLimit = 50;

// An event value below zero means "no value" and is kept as "-1".
Tevent MakeEventHit(std::string_view screenName, std::string_view category, std::string_view action,
                    std::string_view label, int32_t value);
Tevent MakeTimingHit(std::string_view screenName, std::string_view category, std::string_view variable,
                     std::string_view label, int32_t timeMs, bool interactive);
Tevent MakeSocialHit(std::string_view screenName, std::string_view network, std::string_view action,
                     std::string_view target);
Tevent MakeExceptionHit(std::string_view screenName, std::string_view description, bool fatal,
                        bool interactive);
Tevent MakePageViewHit(std::string_view screenName, std::string_view pagePath, bool interactive);
// An app view without a screen name is not worth sending: nothing.
std::optional<Tevent> MakeAppViewHit(std::string_view screenName, bool interactive);

}  // namespace kestrova

#pragma once
// Which parameters a hit sends, in which order and with which values. Pure: everything that depends
// on the machine or the moment comes in through HitEnvironment.

#include <cstdint>
#include <string>
#include <vector>

#include "analytics/analytics_event.h"

namespace kestrova {

// What Init_ANALYTICS stores; read when a hit is built, not when it is posted.
struct HitSettings {
  std::string appVersion;
  std::string trackingId;
  std::string appName;
  std::string campaignSource;
  bool appMode = false;  // app tracking: screen size, version and name on every hit, no page path
};

struct HitEnvironment {
  int64_t ageMs = 0;  // queue time of the hit at this attempt
  std::string clientId;
  std::string userLanguage;
  int screenWidth = 0;
  int screenHeight = 0;
  int32_t cacheBuster = 0;  // "z": a fresh random number per attempt
};

struct HitParam {
  std::string name;
  std::string value;
  bool raw = false;  // false: the value goes through the form-value encoding

  bool operator==(const HitParam&) const = default;
};

std::vector<HitParam> BuildHitParams(const Tevent& hit, const HitSettings& settings,
                                     const HitEnvironment& env);

// The form body the request client makes of these parameters (without its closing blank lines).
std::string HitBody(const std::vector<HitParam>& params);

}  // namespace kestrova

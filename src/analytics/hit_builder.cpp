/*
 * Turns a queued hit, the settings and the per-attempt environment into an ordered list of form
 * parameters, then joins them into a form body. The common fields come first, then the fields of
 * the hit type, then the language and app fields, with the cache buster last.
 */
#include "analytics/hit_builder.h"

#include "net/form_encoding.h"

namespace kestrova {

std::vector<HitParam> BuildHitParams(const Tevent& hit, const HitSettings& settings,
                                     const HitEnvironment& env) {
  std::vector<HitParam> p;
  // HitBody form-encodes add values; addRaw values (client id, app version) are sent as they
  // stand.
  auto add = [&p](const char* name, std::string value) { p.push_back({name, std::move(value), false}); };
  auto addRaw = [&p](const char* name, std::string value) { p.push_back({name, std::move(value), true}); };

  add("qt", std::to_string(env.ageMs));
  if (!hit.screenName.empty()) add("cd", hit.screenName);
  add("v", "1");
  add("tid", settings.trackingId);
  addRaw("cid", env.clientId);
  // An unknown hit type sends an empty t and no type-specific fields.
  add("t", HitTypeName(hit.hitType));
  if (!settings.campaignSource.empty()) add("cs", settings.campaignSource);

  switch (hit.hitType) {
    case kHitEvent:
      if (!hit.category.empty()) add("ec", hit.category);
      if (!hit.action.empty()) add("ea", hit.action);
      add("el", hit.label);
      // An event value of -1, which MakeEventHit stores for a negative value, is left out.
      if (hit.value != "-1") add("ev", hit.value);
      break;
    case kHitSocial:
      add("sn", hit.category);
      add("sa", hit.action);
      add("st", hit.label);
      break;
    case kHitTiming:
      add("utc", hit.category);
      add("utv", hit.action);
      add("utt", hit.value);
      add("utl", hit.label);
      break;
    case kHitException:
      add("exd", hit.label);
      add("exf", hit.value);
      break;
    case kHitPageView:
      // In app mode a page view carries no dp.
      if (!settings.appMode) add("dp", hit.category);
      break;
    default:
      break;
  }

  add("ul", env.userLanguage);
  if (settings.appMode) {
    add("sr", std::to_string(env.screenWidth) + "x" + std::to_string(env.screenHeight));
    addRaw("av", settings.appVersion);
    add("an", settings.appName);
  }
  // Only an explicit 0 marks a non-interaction hit.
  if (hit.interactive == 0) add("ni", "1");
  add("z", std::to_string(env.cacheBuster));
  return p;
}

std::string HitBody(const std::vector<HitParam>& params) {
  std::string body;
  for (const HitParam& p : params) {
    // For example, {v=1, t=event} becomes v=1&t=event.
    if (!body.empty()) body += '&';
    body += p.name;
    body += '=';
    body += p.raw ? p.value : FormEncode(p.value);
  }
  return body;
}

}  // namespace kestrova

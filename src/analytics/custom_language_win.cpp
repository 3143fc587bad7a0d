// The per-product language tag, kept in the registry under the current tracking id.
#include "analytics/analytics_engine_win.h"
#include "analytics/analytics_win.h"
#include "analytics/custom_language.h"
#include "foundation/registry_settings_store_win.h"

namespace kestrova {

void SetCustomLanguage(const char* tag) {
  try {
    StoreCustomLanguage(Registry(), CurrentSettings().trackingId, ArgText(tag));
  } catch (...) {
  }
}

std::string GetCustomLanguage() {
  try {
    return LoadCustomLanguage(Registry(), CurrentSettings().trackingId);
  } catch (...) {
    return kDefaultCustomLanguage;
  }
}

}  // namespace kestrova

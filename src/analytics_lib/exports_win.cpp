// The library's flat interface: eleven stdcall functions, named and numbered by the .def file.
// A boolean argument is a 32-bit slot of which only the low byte counts.
#include <windows.h>

#include <cstdint>
#include <string>

#include "analytics/analytics_win.h"

namespace {

bool LowByte(uint32_t slot) { return (slot & 0xFFu) != 0; }

// The text GetCustomLanguage hands out: valid until its next call or until the library is unloaded.
std::string& LastCustomLanguage() {
  static std::string text;
  return text;
}

}  // namespace

extern "C" {

void __stdcall Init_ANALYTICS(const char* appVersion, const char* trackingId, const char* appName,
                              const char* campaignSource, uint32_t appMode) {
  kestrova::Init_ANALYTICS(appVersion, trackingId, appName, campaignSource, LowByte(appMode));
}

void __stdcall Add_ANALYTICS_Event(const char* screenName, const char* category, const char* action,
                                   const char* label, int32_t value) {
  kestrova::Add_ANALYTICS_Event(screenName, category, action, label, value);
}

void __stdcall Add_ANALYTICS_Timming(const char* screenName, const char* category, const char* variable,
                                     const char* label, int32_t timeMs, uint32_t interactive) {
  kestrova::Add_ANALYTICS_Timming(screenName, category, variable, label, timeMs, LowByte(interactive));
}

void __stdcall Add_ANALYTICS_Social(const char* screenName, const char* network, const char* action,
                                    const char* target) {
  kestrova::Add_ANALYTICS_Social(screenName, network, action, target);
}

void __stdcall Add_ANALYTICS_Exception(const char* screenName, const char* description, uint32_t fatal,
                                       uint32_t interactive) {
  kestrova::Add_ANALYTICS_Exception(screenName, description, LowByte(fatal), LowByte(interactive));
}

void __stdcall Add_ANALYTICS_PageView(const char* screenName, const char* pagePath, uint32_t interactive) {
  kestrova::Add_ANALYTICS_PageView(screenName, pagePath, LowByte(interactive));
}

void __stdcall Add_ANALYTICS_AppView(const char* screenName, uint32_t interactive) {
  kestrova::Add_ANALYTICS_AppView(screenName, LowByte(interactive));
}

int32_t __stdcall EventNetrimise() { return kestrova::EventNetrimise(); }

void __stdcall StopANALYTICSNow() { kestrova::StopANALYTICSNow(); }

void __stdcall SetCustomLanguage(const char* tag) { kestrova::SetCustomLanguage(tag); }

const char* __stdcall GetCustomLanguage() {
  try {
    LastCustomLanguage() = kestrova::GetCustomLanguage();
    return LastCustomLanguage().c_str();
  } catch (...) {
    return "en-US";
  }
}

}  // extern "C"

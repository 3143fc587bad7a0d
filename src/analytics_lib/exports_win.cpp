// The library's flat interface: eleven stdcall functions, named and numbered by the .def file.
// A boolean argument is a 32-bit slot of which only the low byte counts.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "analytics/analytics_win.h"

namespace {

bool LowByte(uint32_t slot) { return (slot & 0xFFu) != 0; }

// No C++ exception may unwind into a host that knows nothing of them: each export runs its work here.
template <typename Result, typename Work>
Result Guarded(Result fallback, Work work) noexcept {
  try {
    return work();
  } catch (...) {
    return fallback;
  }
}

template <typename Work>
void Guarded(Work work) noexcept {
  try {
    work();
  } catch (...) {
  }
}

// The texts GetCustomLanguage has handed out, each kept until the library is unloaded: a host thread may
// still be reading one while another thread asks again, so none is ever overwritten or freed early.
const char* KeptText(const std::string& text) {
  static std::mutex lock;
  static std::set<std::string> kept;
  const std::lock_guard<std::mutex> hold(lock);
  return kept.insert(text).first->c_str();
}

}  // namespace

extern "C" {

void __stdcall Init_ANALYTICS(const char* appVersion, const char* trackingId, const char* appName,
                              const char* campaignSource, uint32_t appMode) {
  Guarded(
      [&] { kestrova::Init_ANALYTICS(appVersion, trackingId, appName, campaignSource, LowByte(appMode)); });
}

void __stdcall Add_ANALYTICS_Event(const char* screenName, const char* category, const char* action,
                                   const char* label, int32_t value) {
  Guarded([&] { kestrova::Add_ANALYTICS_Event(screenName, category, action, label, value); });
}

void __stdcall Add_ANALYTICS_Timming(const char* screenName, const char* category, const char* variable,
                                     const char* label, int32_t timeMs, uint32_t interactive) {
  Guarded([&] {
    kestrova::Add_ANALYTICS_Timming(screenName, category, variable, label, timeMs, LowByte(interactive));
  });
}

void __stdcall Add_ANALYTICS_Social(const char* screenName, const char* network, const char* action,
                                    const char* target) {
  Guarded([&] { kestrova::Add_ANALYTICS_Social(screenName, network, action, target); });
}

void __stdcall Add_ANALYTICS_Exception(const char* screenName, const char* description, uint32_t fatal,
                                       uint32_t interactive) {
  Guarded([&] {
    kestrova::Add_ANALYTICS_Exception(screenName, description, LowByte(fatal), LowByte(interactive));
  });
}

void __stdcall Add_ANALYTICS_PageView(const char* screenName, const char* pagePath, uint32_t interactive) {
  Guarded([&] { kestrova::Add_ANALYTICS_PageView(screenName, pagePath, LowByte(interactive)); });
}

void __stdcall Add_ANALYTICS_AppView(const char* screenName, uint32_t interactive) {
  Guarded([&] { kestrova::Add_ANALYTICS_AppView(screenName, LowByte(interactive)); });
}

int32_t __stdcall EventNetrimise() {
  return Guarded<int32_t>(-4, [] { return kestrova::EventNetrimise(); });
}

void __stdcall StopANALYTICSNow() {
  Guarded([&] { kestrova::StopANALYTICSNow(); });
}

void __stdcall SetCustomLanguage(const char* tag) {
  Guarded([&] { kestrova::SetCustomLanguage(tag); });
}

const char* __stdcall GetCustomLanguage() {
  return Guarded<const char*>("en-US", [] { return KeptText(kestrova::GetCustomLanguage()); });
}

}  // extern "C"

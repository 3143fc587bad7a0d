#include "analytics/analytics_engine_win.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>

#include "analytics/analytics_win.h"
#include "analytics/analytics_worker_win.h"
#include "analytics/client_id.h"
#include "foundation/com_functions_win.h"
#include "foundation/machine_overrides.h"
#include "foundation/registry_settings_store_win.h"

namespace kestrova {

AnalyticsEngine::AnalyticsEngine() = default;

AnalyticsEngine::~AnalyticsEngine() {
  // A worker still running when the module's clean-up comes (the process is ending, or a program
  // never waited for its hits) keeps its object: freeing it under the running thread would be worse.
  if (worker && !worker->ended()) (void)worker.release();
}

AnalyticsEngine& Engine() {
  static AnalyticsEngine engine;
  return engine;
}

HitSettings CurrentSettings() {
  AnalyticsEngine& e = Engine();
  std::lock_guard<std::mutex> guard(e.settingsLock);
  return e.settings;
}

void Init_ANALYTICS(const char* appVersion, const char* trackingId, const char* appName,
                    const char* campaignSource, bool appMode) {
  AnalyticsEngine& e = Engine();
  {
    std::lock_guard<std::mutex> guard(e.settingsLock);
    e.settings = {ArgText(appVersion), ArgText(trackingId), ArgText(appName), ArgText(campaignSource),
                  appMode};
  }
  e.stopped = false;
}

void PostEvent(std::unique_ptr<Tevent> hit) {
  AnalyticsEngine& e = Engine();
  if (e.stopped) return;
  try {
    std::lock_guard<std::mutex> guard(e.workerLock);
    if (e.worker && e.worker->ended()) {
      // The last worker ended on a failure and dropped its queue: start a fresh one.
      e.worker->WaitForEnd();
      e.worker.reset();
    }
    if (!e.worker) {
      auto worker = std::make_unique<TThANALYTICS>();
      worker->Resume();
      e.worker = std::move(worker);
    }
    // The worker only ever blocks for good on an empty queue (or while a reply is due, after which it
    // looks at the queue again), so only the first hit of an empty queue has to wake it.
    if (e.worker->queue().Append(std::move(hit)) == HitQueue::Appended::kFirst) e.worker->NotifyPosted();
  } catch (...) {
    // A post never fails for its caller.
  }
}

void Add_ANALYTICS_Event(const char* screenName, const char* category, const char* action, const char* label,
                         int32_t value) {
  if (Engine().stopped) return;
  try {
    PostEvent(std::make_unique<Tevent>(
        MakeEventHit(ArgText(screenName), ArgText(category), ArgText(action), ArgText(label), value)));
  } catch (...) {
  }
}

int32_t EventNetrimise() {
  AnalyticsEngine& e = Engine();
  if (e.stopped) return -4;
  try {
    std::lock_guard<std::mutex> guard(e.workerLock);
    return e.worker ? e.worker->queue().Count() : -1;
  } catch (...) {
    return -1;
  }
}

const std::string& GetClientId() { return ResolveClientId(Registry(), Engine().clientId, &NewClientId); }

std::string NewClientId() {
  GUID g{};
  if (FAILED(ComCreateGuid(&g))) return {};
  char text[37];
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

const std::string& GetUserLanguage() {
  std::string& cache = Engine().userLanguage;
  if (cache.empty()) {
    char buffer[101] = {};
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, buffer, 100) > 0) cache = buffer;
  }
  return cache;
}

std::string AnalyticsUrl() { return OverrideOr(Registry(), kAnalyticsUrlOverride, KESTROVA_ANALYTICS_URL); }

}  // namespace kestrova

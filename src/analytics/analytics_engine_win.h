#pragma once
// Inside the engine: the per-process state that the posts, the worker and the stop share.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "analytics/hit_builder.h"

namespace kestrova {

class TThANALYTICS;

struct AnalyticsEngine {
  AnalyticsEngine();
  ~AnalyticsEngine();

  std::atomic<bool> stopped{true};

  // Init_ANALYTICS may replace the settings while the worker builds a hit: both take this lock.
  std::mutex settingsLock;
  HitSettings settings;

  // Creating, replacing and dropping the worker happen under this lock, so a post never meets a
  // worker being freed.
  std::mutex workerLock;
  std::unique_ptr<TThANALYTICS> worker;

  // Used by the worker thread alone.
  std::string clientId;
  std::string userLanguage;
};

AnalyticsEngine& Engine();

HitSettings CurrentSettings();
// Queues a hit, creating the worker when there is none (or when the last one ended on a failure).
void PostEvent(std::unique_ptr<Tevent> hit);
// The text of an argument: a null pointer is an empty text.
inline std::string ArgText(const char* text) { return text ? text : ""; }

// Worker side.
const std::string& GetClientId();
const std::string& GetUserLanguage();
std::string NewClientId();
// The collection address: the machine's "AnalyticsUrl" override, else the built-in one.
std::string AnalyticsUrl();

}  // namespace kestrova

#pragma once
// The usage-analytics engine of this process: hits are posted from any thread, queued in memory and
// sent one at a time, in posting order, by a single worker thread to the analytics collection
// address, each kept and retried until delivered or older than four hours.
//
// Texts are 8-bit in the system code page; a null pointer counts as an empty text.

#include <cstdint>
#include <string>

namespace kestrova {

// Stores the settings every later hit is built with (also hits already queued) and allows posting.
void Init_ANALYTICS(const char* appVersion, const char* trackingId, const char* appName,
                    const char* campaignSource, bool appMode);

// Each post queues one hit and returns at once; nothing happens before Init_ANALYTICS.
// An event value below zero is sent as no value.
void Add_ANALYTICS_Event(const char* screenName, const char* category, const char* action, const char* label,
                         int32_t value);
void Add_ANALYTICS_Timming(const char* screenName, const char* category, const char* variable,
                           const char* label, int32_t timeMs, bool interactive);
void Add_ANALYTICS_Social(const char* screenName, const char* network, const char* action,
                          const char* target);
void Add_ANALYTICS_Exception(const char* screenName, const char* description, bool fatal, bool interactive);
void Add_ANALYTICS_PageView(const char* screenName, const char* pagePath, bool interactive);
// Without a screen name nothing is queued.
void Add_ANALYTICS_AppView(const char* screenName, bool interactive);

// Hits not yet delivered (the one in flight included); -1 before the first post, -4 while stopped.
int32_t EventNetrimise();

// Waits until every queued hit has been delivered or given up, then ends the worker. Posts are
// ignored afterwards until the next Init_ANALYTICS.
void StopANALYTICSNow();

// The language tag kept for the product of the current tracking id; "en-US" when none is stored.
void SetCustomLanguage(const char* tag);
std::string GetCustomLanguage();

}  // namespace kestrova

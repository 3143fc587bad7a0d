#pragma once
// Suggestions of installed applications for the catalogue: the state kept per application name, the
// marking by the user and the collection of what is to be sent.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/settings_store.h"

namespace kestrova {

struct TOneInstalledApp;

// Bit 2: marked by the user; bit 1: sent once. 0 not suggested, 2 marked, 3 marked and sent, 1 sent
// and then taken back.
inline constexpr int32_t kSuggestMarked = 2;
inline constexpr int32_t kSuggestSent = 1;

inline bool IsMarked(int32_t state) { return (state & kSuggestMarked) != 0; }

// The saved state of `displayName`; 0 when there is none or it cannot be read.
int32_t ReadSuggestState(SettingsStore& store, std::string_view displayName);

// The "Suggest" or "Undo" button of a record: flips the mark and stores it, keeping the sent bit of
// the stored value. Answers whether the record is now marked.
bool ToggleSuggestion(SettingsStore& store, TOneInstalledApp& record);

// Every stored state that is exactly 2 becomes 3; answers the names so changed, each followed by a
// tab (empty when there is nothing new to send, or no key).
std::string CollectSuggestions(SettingsStore& store);

// Rows the dialog shows and finds.
bool IsMicrosoftApp(std::string_view displayName);
// `lowerText` is the search text already lower-cased; empty finds everything.
bool MatchesSearch(std::string_view displayName, std::string_view lowerText);

}  // namespace kestrova

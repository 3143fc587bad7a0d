/*
 * Tests the suggestion states kept per display name under the suggestion key. ToggleSuggestion
 * flips a row's record and stores the new state, and CollectSuggestions gathers the names waiting
 * to be sent and moves them to sent. As the cases show, 0 is none, 2 marked and not sent, 3 marked
 * and sent, and 1 sent then undone. A record holds 2 after being marked and 0 after being
 * unmarked.
 */
#include "catalogue/suggestions.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/installed_apps.h"
#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

// Returns -1 when the key cannot be opened or the value is not an integer, to tell these apart
// from a stored 0.
int32_t Stored(MemorySettingsStore& store, const std::string& name) {
  auto key = store.Open(RegHive::CurrentUser, kSuggestedKey, RegAccess::Read, false);
  if (!key) return -1;
  return ReadInteger(*key, name).value_or(-1);
}

// One run of the dialog: the record as the dialog's preparation reads it.
TOneInstalledApp Opened(MemorySettingsStore& store, const std::string& name) {
  TOneInstalledApp app;
  app.displayName = name;
  app.suggestState = ReadSuggestState(store, name);
  return app;
}

TEST(SuggestionStates, SuggestDoneUndoSuggestSendsOnce) {
  MemorySettingsStore store;
  TOneInstalledApp app = Opened(store, "Editor");
  EXPECT_EQ(app.suggestState, 0);
  EXPECT_TRUE(ToggleSuggestion(store, app));  // 0 -> 2
  EXPECT_EQ(Stored(store, "Editor"), 2);
  EXPECT_EQ(CollectSuggestions(store), "Editor\t");  // 2 -> 3 on Done
  EXPECT_EQ(Stored(store, "Editor"), 3);

  app = Opened(store, "Editor");
  EXPECT_TRUE(IsMarked(app.suggestState));     // shown as "Undo"
  // Undoing a sent suggestion stores 1, so marking it again goes straight to 3 and nothing is sent
  // twice.
  EXPECT_FALSE(ToggleSuggestion(store, app));  // 3 -> 1
  EXPECT_EQ(Stored(store, "Editor"), 1);
  EXPECT_EQ(app.suggestState, 0);
  EXPECT_TRUE(ToggleSuggestion(store, app));  // 1 -> 3: already sent
  EXPECT_EQ(Stored(store, "Editor"), 3);
  EXPECT_EQ(app.suggestState, 2);
  EXPECT_EQ(CollectSuggestions(store), "");
  EXPECT_EQ(Stored(store, "Editor"), 3);
}

TEST(SuggestionStates, UndoBeforeDoneSendsNothing) {
  MemorySettingsStore store;
  TOneInstalledApp app = Opened(store, "Editor");
  ToggleSuggestion(store, app);
  // Unmarking before any Done returns the state to 0, since nothing was sent.
  EXPECT_FALSE(ToggleSuggestion(store, app));  // 2 -> 0
  EXPECT_EQ(Stored(store, "Editor"), 0);
  EXPECT_EQ(CollectSuggestions(store), "");
}

TEST(SuggestionStates, TwoMarkedGoInOneUploadEachFollowedByATab) {
  MemorySettingsStore store;
  TOneInstalledApp a = Opened(store, "Alpha Paint");
  TOneInstalledApp b = Opened(store, "Beta Notes");
  TOneInstalledApp c = Opened(store, "Gamma");
  ToggleSuggestion(store, a);
  ToggleSuggestion(store, b);
  ToggleSuggestion(store, c);
  ToggleSuggestion(store, c);
  // Each marked name is followed by a tab. The name marked and then unmarked is left at 0 and not
  // sent.
  EXPECT_EQ(CollectSuggestions(store), "Alpha Paint\tBeta Notes\t");
  EXPECT_EQ(Stored(store, "Gamma"), 0);
}

TEST(SuggestionStates, NoKeyOrUnreadableStateCountsAsNothing) {
  MemorySettingsStore store;
  EXPECT_EQ(CollectSuggestions(store), "");
  EXPECT_EQ(ReadSuggestState(store, "Editor"), 0);
  auto key = store.Open(RegHive::CurrentUser, kSuggestedKey, RegAccess::ReadWrite, true);
  // A string "2" is not read as an integer state, so it counts as 0 and is not collected.
  WriteString(*key, "Editor", "2");
  EXPECT_EQ(ReadSuggestState(store, "Editor"), 0);
  EXPECT_EQ(CollectSuggestions(store), "");

  MemorySettingsStore denied;
  denied.DenyAccess(RegHive::CurrentUser, kSuggestedKey);
  TOneInstalledApp app = Opened(denied, "Editor");
  EXPECT_TRUE(ToggleSuggestion(denied, app));  // the row changes; nothing is stored
  EXPECT_EQ(app.suggestState, 2);
  EXPECT_EQ(Stored(denied, "Editor"), -1);
}

// The vendor test matches the word anywhere in the name in any case, but not when it is split by a
// blank; an empty search matches every name.
TEST(SuggestionRows, MicrosoftAndSearchIgnoreLetterCase) {
  EXPECT_TRUE(IsMicrosoftApp("MICROSOFT Visual C++ 2010"));
  EXPECT_TRUE(IsMicrosoftApp("Tools for microsoft"));
  EXPECT_FALSE(IsMicrosoftApp("Micro Soft"));
  EXPECT_TRUE(MatchesSearch("notepad helper", "helper"));
  EXPECT_TRUE(MatchesSearch("NOTEPAD Helper", "pad h"));
  EXPECT_TRUE(MatchesSearch("Anything", ""));
  EXPECT_FALSE(MatchesSearch("Editor", "xyz"));
}

}  // namespace
}  // namespace kestrova

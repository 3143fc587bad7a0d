/*
 * Checks the ignore list kept as values under kIgnoreKey, and the submitted-version marker kept
 * under kSubmitKey. An entry named by the app id alone ignores every update. An entry named
 * id-version ignores one version, and its text names that version. Adding an all-updates entry
 * removes that app's version entries, and ids match whole, so 12 never touches 123 or 12x.
 */
#include "catalogue/ignore_list.h"

#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

std::vector<std::string> Entries(SettingsStore& store) {
  std::vector<std::string> names;
  for (const auto& e : ListIgnored(store)) names.push_back(e.valueName + "=" + e.text);
  return names;
}

TEST(IgnoreList, VersionEntryIgnoresThatVersionOnly) {
  MemorySettingsStore store;
  EXPECT_FALSE(IsIgnored(store, "12", "1.0"));  // no key yet
  AddIgnore(store, "12", "Seven", "1.0");
  EXPECT_TRUE(IsIgnored(store, "12", "1.0"));
  EXPECT_FALSE(IsIgnored(store, "12", "1.1"));
  EXPECT_FALSE(IsIgnored(store, "123", "1.0"));
  EXPECT_EQ(Entries(store), (std::vector<std::string>{"12-1.0=Seven (ignoring version 1.0)"}));
}

TEST(IgnoreList, AllFutureUpdatesReplaceTheVersionEntries) {
  MemorySettingsStore store;
  AddIgnore(store, "12", "Seven", "1.0");
  AddIgnore(store, "12", "Seven", "1.1", "versiune ignorata");
  AddIgnore(store, "123", "Other", "1.0");
  AddIgnore(store, "12", "Seven", "");
  EXPECT_EQ(Entries(store), (std::vector<std::string>{"123-1.0=Other (ignoring version 1.0)", "12=Seven"}));
  EXPECT_TRUE(IsIgnored(store, "12", "9.9"));
}

TEST(IgnoreList, RemovalsSpareOtherIdsThatShareAPrefix) {
  MemorySettingsStore store;
  AddIgnore(store, "12", "Seven", "1.0");
  AddIgnore(store, "12", "Seven", "2.0");
  AddIgnore(store, "123", "Other", "");
  AddIgnore(store, "12x", "Third", "");
  RemoveIgnore(store, "12", "2.0");
  EXPECT_EQ(Entries(store).size(), 3u);
  EXPECT_FALSE(IsIgnored(store, "12", "2.0"));
  EXPECT_TRUE(IsIgnored(store, "12", "1.0"));
  RemoveIgnore(store, "12", "");
  EXPECT_EQ(Entries(store), (std::vector<std::string>{"123=Other", "12x=Third"}));
}

// Key code 45 deletes nothing, and 46 with no entry also does nothing. Deleting a version entry
// removes only that entry. Deleting an app's own entry removes its version entries as well.
TEST(IgnoreList, SettingsListDeletesOnTheDeleteKey) {
  MemorySettingsStore store;
  AddIgnore(store, "12", "Seven", "1.0");
  AddIgnore(store, "12", "Seven", "");
  AddIgnore(store, "12", "Seven", "2.0");
  AddIgnore(store, "13", "Other", "1.0");
  AddIgnore(store, "13", "Other", "2.0");
  std::vector<IgnoredEntry> items = ListIgnored(store);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(DeleteIgnoredOnKey(store, 45, &items[0]));
  EXPECT_FALSE(DeleteIgnoredOnKey(store, 46, nullptr));
  EXPECT_EQ(ListIgnored(store).size(), 4u);
  EXPECT_TRUE(DeleteIgnoredOnKey(store, 46, &items[2]));  // a version entry: only that one
  EXPECT_EQ(Entries(store), (std::vector<std::string>{"12=Seven", "12-2.0=Seven (ignoring version 2.0)",
                                                      "13-2.0=Other (ignoring version 2.0)"}));
  items = ListIgnored(store);
  EXPECT_TRUE(DeleteIgnoredOnKey(store, 46, &items[0]));  // the application's entry takes its versions along
  EXPECT_EQ(Entries(store), (std::vector<std::string>{"13-2.0=Other (ignoring version 2.0)"}));
}

// With the key denied, nothing reads as ignored, and neither adding nor removing creates the key.
TEST(IgnoreList, KeyThatDoesNotOpenMeansNothingIgnoredAndNothingWritten) {
  MemorySettingsStore store;
  store.DenyAccess(RegHive::CurrentUser, kIgnoreKey);
  AddIgnore(store, "12", "Seven", "");
  RemoveIgnore(store, "12", "1.0");  // must not create the key
  EXPECT_FALSE(IsIgnored(store, "12", "1.0"));
  EXPECT_TRUE(ListIgnored(store).empty());
}

// SubmittedState answers n only when the stored version equals the one asked for; any other
// version or id gives y. A value stored as an integer also gives y and fills error with a message
// that starts with the id.
TEST(SubmittedState, AnswersNOnlyForTheStoredVersion) {
  MemorySettingsStore store;
  EXPECT_EQ(SubmittedState(store, "12", "1.0"), "y");
  MarkSubmitted(store, "12", "1.0");
  EXPECT_EQ(SubmittedState(store, "12", "1.0"), "n");
  EXPECT_EQ(SubmittedState(store, "12", "1.0.1"), "y");
  EXPECT_EQ(SubmittedState(store, "13", "1.0"), "y");
  auto key = store.Open(RegHive::CurrentUser, kSubmitKey, RegAccess::ReadWrite, false);
  WriteInteger(*key, "14", 1);
  std::string error;
  EXPECT_EQ(SubmittedState(store, "14", "1", &error), "y");
  EXPECT_EQ(error.rfind("Exceptie Submitted 14 ", 0), 0u) << error;
}

}  // namespace
}  // namespace kestrova

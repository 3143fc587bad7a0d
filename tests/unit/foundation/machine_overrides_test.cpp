/*
 * Checks that OverrideOr and UptimeOffsetOverride read replacement values from the overrides key
 * of the local-machine hive in an in-memory store. When no usable value is there, they fall back
 * to the built-in value or to zero. Write creates that key in the chosen hive and registry view
 * and stores one string in it. Each case builds a fresh store, so nothing carries over from one
 * case to the next.
 */
#include "foundation/machine_overrides.h"

#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"

namespace kestrova {
namespace {

constexpr const char* kBuiltIn = "http://www.kestrova.com";

void Write(MemorySettingsStore& store, RegHive hive, std::string_view name, std::string_view value,
           bool view64 = false) {
  // Opened for writing with creation, so the key and its parents exist before the value goes in;
  // the last argument chooses the 64-bit view.
  auto key = store.Open(hive, kOverridesKey, RegAccess::ReadWrite, true, view64);
  // A failed ASSERT in a void helper ends only the helper, not the calling test.
  ASSERT_TRUE(key);
  ASSERT_TRUE(WriteString(*key, name, value));
}

TEST(MachineOverrides, TheMachineKeyOverridesTheBuiltInAddresses) {
  MemorySettingsStore store;
  Write(store, RegHive::LocalMachine, kBaseUrlOverride, "https://127.0.0.1:8443");
  Write(store, RegHive::LocalMachine, kAnalyticsUrlOverride, "https://127.0.0.1:8443/collect");
  EXPECT_EQ(OverrideOr(store, kBaseUrlOverride, kBuiltIn), "https://127.0.0.1:8443");
  EXPECT_EQ(OverrideOr(store, kAnalyticsUrlOverride, "x"), "https://127.0.0.1:8443/collect");
}

// Only the key that administrators alone can write counts: the same key of the user, the other
// registry view, an empty value or a value of another type leave the built-in address.
TEST(MachineOverrides, AnythingElseLeavesTheBuiltInAddress) {
  struct Case {
    const char* what;
    void (*lay)(MemorySettingsStore&);
  };
  const Case cases[] = {
      {"no key", [](MemorySettingsStore&) {}},
      {"the user's key",
       [](MemorySettingsStore& s) { Write(s, RegHive::CurrentUser, kBaseUrlOverride, "http://x"); }},
      {"the 64-bit view",
       [](MemorySettingsStore& s) { Write(s, RegHive::LocalMachine, kBaseUrlOverride, "http://x", true); }},
      {"an empty value",
       [](MemorySettingsStore& s) { Write(s, RegHive::LocalMachine, kBaseUrlOverride, ""); }},
      {"a number",
       [](MemorySettingsStore& s) {
         auto key = s.Open(RegHive::LocalMachine, kOverridesKey, RegAccess::ReadWrite, true);
         WriteInteger(*key, kBaseUrlOverride, 1);
       }},
  };
  for (const Case& c : cases) {
    MemorySettingsStore store;
    c.lay(store);
    // The read always looks in the default view of the machine hive, so only a non-empty string in
    // that exact place changes the result.
    EXPECT_EQ(OverrideOr(store, kBaseUrlOverride, kBuiltIn), kBuiltIn) << c.what;
  }
}

TEST(MachineOverrides, UptimeOffsetIsAWholeNonNegativeNumber) {
  const std::pair<const char*, int64_t> cases[] = {
      {"300000", 300000}, {"0", 0},   {"", 0},    {"-5", 0}, {"12ms", 0}, {" 7", 0}, {"abc", 0},
      {"99999999999999999999", 0}, {"8589934592", 8589934592}};
  for (const auto& [text, expected] : cases) {
    MemorySettingsStore store;
    Write(store, RegHive::LocalMachine, kUptimeOffsetOverride, text);
    EXPECT_EQ(UptimeOffsetOverride(store), expected) << '"' << text << '"';
  }
  MemorySettingsStore empty;
  // With no key at all the offset is 0 as well.
  EXPECT_EQ(UptimeOffsetOverride(empty), 0);
}

}  // namespace
}  // namespace kestrova

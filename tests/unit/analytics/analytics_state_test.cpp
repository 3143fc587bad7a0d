/*
 * Checks the analytics state helpers against fixed clocks and an in-memory settings store. The
 * helpers cover hit age and expiry, conversion of day-based date-times to milliseconds, the client
 * id, the per-tracking-id language, and the order of the pending-hit queue. The client-id tests
 * inject an IdSource counter, so every new id is predictable and the number of ids made can be
 * counted.
 */
#include <gtest/gtest.h>

#include "analytics/analytics_time.h"
#include "analytics/client_id.h"
#include "analytics/custom_language.h"
#include "analytics/hit_queue.h"
#include "foundation/date_time.h"
#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

// Expiry is strict: an age equal to kHitLifetimeMs is still live, and one millisecond more expires
// it. AgeMs returns the plain difference with no clamping, so a clock set back gives a negative
// age that never expires.
TEST(HitTime, AgeAndExpiryWithAFixedClock) {
  const int64_t created = 3'900'000'000'000;
  struct Case {
    int64_t now;
    bool expired;
  };
  const Case cases[] = {
      {created, false},
      {created + kHitLifetimeMs, false},  // exactly four hours
      {created + kHitLifetimeMs + 1, true},
      {created - kHitLifetimeMs - 1, false},  // clock set back: negative age
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now - created);
    EXPECT_EQ(AgeMs(created, c.now), c.now - created);
    EXPECT_EQ(IsExpired(created, c.now), c.expired);
  }
}

// A date-time counts days, so the result is the value times 86,400,000; for example 1.5 days gives
// 129,600,000.
TEST(HitTime, MillisecondsOfADateTime) {
  EXPECT_EQ(MsFromDateTime(0.0), 0);
  EXPECT_EQ(MsFromDateTime(1.5), 129'600'000);
  EXPECT_EQ(MsFromDateTime(-0.25), -21'600'000);  // toward zero
  const double noon = ToDateTime({2024, 3, 1, 12, 0, 0, 250});
  // Noon plus 250 ms is not exact in binary floating point, so the check allows one millisecond of
  // rounding.
  EXPECT_NEAR(static_cast<double>(MsFromDateTime(noon)), noon * 86'400'000.0, 1.0);
  // The real clock cannot be pinned, so NowMs is only compared with a fixed past date-time.
  EXPECT_GE(NowMs(), MsFromDateTime(ToDateTime({2024, 1, 1})));
}

// A valid id is exactly 36 characters in the 8-4-4-4-12 hexadecimal layout, in either letter case.
// Braces, a missing or extra character, a shifted hyphen, a non-hex digit, a wrong separator and
// an empty string are all refused.
TEST(ClientId, Validity) {
  struct Case {
    const char* id;
    bool valid;
  };
  const Case cases[] = {
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"{0F8FAD5B-D9CB-469F-A165-70867728950E}", false},
      {"0F8FAD5B-D9CB-469F-A165-70867728950", false},
      {"0F8FAD5B-D9CB-469F-A165-70867728950EA", false},
      {"0F8FAD5BD-9CB-469F-A165-70867728950E", false},
      {"0F8FAD5B-D9CB-469F-A165-70867728950G", false},
      {"0F8FAD5B-D9CB-469F-A165+70867728950E", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidClientId(c.id), c.valid) << c.id;
}

// The last group is eleven zeros plus the count, so generated ids keep the valid layout only up to
// a count of 9. The made field tells how many ids were asked for.
struct IdSource {
  int made = 0;
  std::string operator()() { return "AAAAAAAA-BBBB-CCCC-DDDD-00000000000" + std::to_string(++made); }
};

TEST(ClientId, StoredOnceAndReused) {
  MemorySettingsStore store;
  IdSource source;
  // std::ref makes the std::function call this same source rather than a copy, so made counts
  // every call.
  std::function<std::string()> newId = std::ref(source);

  std::string cache;
  EXPECT_EQ(ResolveClientId(store, cache, newId), "AAAAAAAA-BBBB-CCCC-DDDD-000000000001");
  // A new empty cache stands for a later process. Its id must come back from the store, not from
  // the generator, so made stays at 1.
  std::string nextProcess;
  EXPECT_EQ(ResolveClientId(store, nextProcess, newId), "AAAAAAAA-BBBB-CCCC-DDDD-000000000001");
  EXPECT_EQ(source.made, 1);
  auto key = store.Open(RegHive::CurrentUser, kAnalyticsKey, RegAccess::Read, false);
  ASSERT_TRUE(key);
  EXPECT_EQ(ReadString(*key, "cid"), "AAAAAAAA-BBBB-CCCC-DDDD-000000000001");
}

// A stored lower-case id passes validation and is kept. A braced one fails validation, so a new id
// is made and written over it.
TEST(ClientId, StoredLowerCaseKeptAndBracedReplaced) {
  const std::string lower = "0f8fad5b-d9cb-469f-a165-70867728950e";
  const std::string braced = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
  for (const std::string& stored : {lower, braced}) {
    MemorySettingsStore store;
    WriteString(*store.Open(RegHive::CurrentUser, kAnalyticsKey, RegAccess::ReadWrite, true), "cid", stored);
    IdSource source;
    std::string cache;
    const std::string expected = stored == lower ? lower : "AAAAAAAA-BBBB-CCCC-DDDD-000000000001";
    EXPECT_EQ(ResolveClientId(store, cache, std::ref(source)), expected);
    EXPECT_EQ(ReadString(*store.Open(RegHive::CurrentUser, kAnalyticsKey, RegAccess::Read, false), "cid"),
              expected);
  }
}

// With the key denied, the id lives only in the cache. Calls that share a cache reuse it, but a
// new cache gets a new id, the second one made.
TEST(ClientId, UnusableRegistryGivesAnIdForThisProcessOnly) {
  MemorySettingsStore store;
  store.DenyAccess(RegHive::CurrentUser, kAnalyticsKey);
  IdSource source;
  std::string cache;
  EXPECT_EQ(ResolveClientId(store, cache, std::ref(source)), "AAAAAAAA-BBBB-CCCC-DDDD-000000000001");
  EXPECT_EQ(ResolveClientId(store, cache, std::ref(source)), "AAAAAAAA-BBBB-CCCC-DDDD-000000000001");
  std::string later;
  EXPECT_EQ(ResolveClientId(store, later, std::ref(source)), "AAAAAAAA-BBBB-CCCC-DDDD-000000000002");
}

// The language is stored as the value "lang" under a subkey for each tracking id. Surrounding
// blanks, tabs and line ends are trimmed. A missing value reads as en-US, and storing only blanks
// also reads back as en-US.
TEST(CustomLanguage, PerTrackingIdTrimmedWithDefault) {
  MemorySettingsStore store;
  EXPECT_EQ(LoadCustomLanguage(store, "UA-1-1"), "en-US");
  StoreCustomLanguage(store, "UA-1-1", " \tde-DE \r\n");
  EXPECT_EQ(LoadCustomLanguage(store, "UA-1-1"), "de-DE");
  EXPECT_EQ(LoadCustomLanguage(store, "UA-2-2"), "en-US");
  EXPECT_EQ(ReadString(*store.Open(RegHive::CurrentUser, "Software\\Tarnwell Labs\\Analytics\\UA-1-1",
                                   RegAccess::Read, false),
                       "lang"),
            "de-DE");
  StoreCustomLanguage(store, "UA-1-1", "   ");
  EXPECT_EQ(LoadCustomLanguage(store, "UA-1-1"), "en-US");
}

// Hits leave in the order they were appended. Head only peeks, and RemoveHead drops the head only
// when given the head itself. Append reports kFirst when the queue was empty. After Discard, every
// append is refused.
TEST(HitQueue, OrderHeadAndDiscard) {
  HitQueue q;
  EXPECT_EQ(q.Head(), nullptr);
  // The last argument of MakeEventHit becomes the value text, so hit i carries "i" and the head's
  // value shows the order.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(q.Append(std::make_unique<Tevent>(MakeEventHit("", "", "", "", i))),
              i == 0 ? HitQueue::Appended::kFirst : HitQueue::Appended::kBehind);
  EXPECT_EQ(q.Count(), 3);
  Tevent* head = q.Head();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->value, "0");
  EXPECT_EQ(q.Count(), 3);  // the head stays while it is in flight

  // This hit was never queued, so RemoveHead must leave the queue alone.
  const Tevent other;
  q.RemoveHead(&other);  // not the head: nothing happens
  EXPECT_EQ(q.Count(), 3);
  q.RemoveHead(head);
  EXPECT_EQ(q.Count(), 2);
  EXPECT_EQ(q.Head()->value, "1");
  q.RemoveHead(q.Head());
  q.RemoveHead(q.Head());
  EXPECT_EQ(q.Append(std::make_unique<Tevent>()), HitQueue::Appended::kFirst);  // empty again

  q.Discard();
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.Head(), nullptr);
  EXPECT_EQ(q.Append(std::make_unique<Tevent>()),
            HitQueue::Appended::kRefused);  // posts after the end touch nothing
  EXPECT_EQ(q.Count(), 0);
}

}  // namespace
}  // namespace kestrova

/*
 * Tests the news feed: parsing reply items and cached lines, writing and trimming the cache,
 * keeping the highest known id per type, and deciding when the cache alone serves. It also covers
 * turning items into displayed entries, which runs through pruning new-application items, linking
 * each item to a catalogue application and merging an application's items into one entry. Counting
 * unseen entries and building rows follow from those entries. Items (a NewsList of shared
 * TOneNews) are the kept state, while entries are merged copies; the show and leave marks carry
 * the noticed and new flags back onto the items.
 */
#include "catalogue/news.h"

#include <gtest/gtest.h>

#include "foundation/memory_settings_store.h"
#include "foundation/settings_layout.h"

namespace kestrova {
namespace {

NewsPtr Item(int64_t id, const std::string& appId, int32_t tip, int64_t idReview = 0) {
  auto item = std::make_shared<TOneNews>();
  item->id = id;
  item->appId = appId;
  item->tip = tip;
  item->idReview = idReview;
  return item;
}

// An empty installed version means not installed; twin is an id under which the application's news
// also arrives.
AppPtr App(const std::string& id, const std::string& name, const std::string& installed,
           const std::string& twin = {}) {
  auto app = std::make_shared<TOneApp>();
  app->id = id;
  app->name = name;
  app->installedVersion = installed;
  app->twinId = twin;
  return app;
}

std::string Element(const std::string& tag, const std::string& value) {
  return "<" + tag + ">" + value + "</" + tag + ">";
}

// "appId:tip" of every entry, in order.
std::vector<std::string> Shape(const NewsList& list) {
  std::vector<std::string> out;
  for (const NewsPtr& n : list) out.push_back(n->appId + ":" + std::to_string(n->tip));
  return out;
}

// Tag names match without regard to case, and blanks around a number are skipped. A mark counts by
// its presence alone, so <new>0</new> and an empty <NOTICED> both set it. linked and highlighted
// are not set by parsing.
TEST(NewsParse, ReadsEveryFieldAndTheMarksWhateverTheirValue) {
  const TOneNews item = ParseNewsItem(
      " <id> 42 </id><AppId>301</AppId><tip>8</tip><IdReview>77</IdReview>"
      "<new>0</new><NOTICED></NOTICED>");
  EXPECT_EQ(item.id, 42);
  EXPECT_EQ(item.appId, "301");
  EXPECT_EQ(item.tip, 8);
  EXPECT_EQ(item.idReview, 77);
  EXPECT_TRUE(item.isNew);
  EXPECT_TRUE(item.noticed);
  EXPECT_FALSE(item.linked);
  EXPECT_FALSE(item.highlighted);
}

TEST(NewsParse, AFaultStopsAtItsFieldAndSkipsTheMarks) {
  // Fields are read in the order id, appId, tip, idReview, and the first one missing or not a
  // number stops the read. Fields before it keep their values, later ones stay zero or empty, and
  // the marks are never read, so isNew stays false despite <NEW>1</NEW>. 4294967297 (2^32 + 1)
  // does not fit tip's 32 bits and fails, and an empty IDREVIEW fails. The smallest 64-bit id is
  // still read; that last row lacks IDREVIEW altogether.
  struct Case {
    const char* element;
    int64_t id;
    const char* appId;
    int32_t tip;
  } cases[] = {
      {"<ID>x1</ID><APPID>5</APPID><TIP>1</TIP><IDREVIEW>3</IDREVIEW><NEW>1</NEW>", 0, "", 0},
      {"<ID>7</ID><TIP>1</TIP><IDREVIEW>3</IDREVIEW><NEW>1</NEW>", 7, "", 0},
      {"<ID>7</ID><APPID>5</APPID><TIP>4294967297</TIP><IDREVIEW>3</IDREVIEW><NEW>1</NEW>", 7, "5", 0},
      {"<ID>7</ID><APPID>5</APPID><TIP>2</TIP><IDREVIEW></IDREVIEW><NEW>1</NEW>", 7, "5", 2},
      {"<ID>-9223372036854775808</ID><APPID>5</APPID><TIP>2</TIP><NEW>1</NEW>", INT64_MIN, "5", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const TOneNews item = ParseNewsItem(c.element);
    EXPECT_EQ(item.id, c.id);
    EXPECT_EQ(item.appId, c.appId);
    EXPECT_EQ(item.tip, c.tip);
    EXPECT_EQ(item.idReview, 0);
    EXPECT_FALSE(item.isNew);
  }
}

TEST(NewsParse, ItemsEndAtTheFirstElementThatCannotBeTaken) {
  const std::string good = Element("ONENEWS", "<ID>1</ID><APPID>5</APPID><TIP>1</TIP><IDREVIEW>0</IDREVIEW>");
  // The third element has no closing tag, so reading stops after two items; the CRLF between items
  // is skipped. Empty text and a plain error message both give no items.
  const NewsList items = ParseNewsItems(good + "\r\n" + good + "<ONENEWS><ID>3</ID>" + "junk");
  EXPECT_EQ(items.size(), 2u);
  EXPECT_TRUE(ParseNewsItems("").empty());
  EXPECT_TRUE(ParseNewsItems("Error 8: timed out").empty());
}

TEST(NewsCache, LinesKeepTheFieldOrderAndOnlyTheSetMarks) {
  // Lines write ID, APPID, IDREVIEW, TIP in that order, with IDREVIEW 0 when unset. Only the marks
  // that are set follow, each as 1, and each line ends with CRLF. Parsing the text back restores
  // the same items and marks.
  NewsList items{Item(5, "301", 1, 77), Item(6, "302", 4)};
  items[0]->isNew = true;
  items[1]->noticed = true;
  const std::string text = FormatNewsCache(items);
  EXPECT_EQ(
      text,
      "<ONENEWS><ID>5</ID><APPID>301</APPID><IDREVIEW>77</IDREVIEW><TIP>1</TIP><NEW>1</NEW></ONENEWS>\r\n"
      "<ONENEWS><ID>6</ID><APPID>302</APPID><IDREVIEW>0</IDREVIEW><TIP>4</TIP><NOTICED>1</NOTICED>"
      "</ONENEWS>\r\n");
  const NewsList back = ParseNewsItems(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(Shape(back), Shape(items));
  EXPECT_TRUE(back[0]->isNew && !back[0]->noticed);
  EXPECT_TRUE(!back[1]->isNew && back[1]->noticed);
  EXPECT_EQ(back[0]->idReview, 77);
}

TEST(NewsCache, HoldsTheLastHundredItems) {
  NewsList items;
  for (int i = 1; i <= 120; ++i) items.push_back(Item(i, std::to_string(i), 1));
  // Trimming keeps the newest hundred at the end of the list: of ids 1 to 120, the first 20 are
  // dropped.
  TrimNewsItems(items);
  ASSERT_EQ(items.size(), 100u);
  EXPECT_EQ(items.front()->id, 21);
  EXPECT_EQ(items.back()->id, 120);
  EXPECT_EQ(ParseNewsItems(FormatNewsCache(items)).size(), 100u);
}

TEST(NewsIds, AnEmptyStoreAsksTheRegistryAndAFilledOneOnlyItsItems) {
  // With no items the callback is asked for each of types 1, 2, 4 and 8. It returns tip times
  // 1000, so each field shows which type filled it.
  const NewsIds fromRegistry = KnownNewsIds({}, [](int32_t tip) { return int64_t{tip} * 1000; });
  EXPECT_EQ(fromRegistry.id1, 1000);
  EXPECT_EQ(fromRegistry.id2, 2000);
  EXPECT_EQ(fromRegistry.id4, 4000);
  EXPECT_EQ(fromRegistry.id8, 8000);

  // No type-8 item: id8 is 0 although the registry holds one; exact type values only (3 counts nowhere).
  const NewsList items{Item(10, "1", 1), Item(30, "1", 1), Item(20, "2", 2), Item(99, "3", 3),
                       Item(5, "4", 4)};
  // Each field takes the highest id among items of exactly its type: type 1 has ids 10 and 30,
  // giving 30. This callback fails the test if called, so the registry must not be asked once
  // items exist.
  const NewsIds fromItems = KnownNewsIds(items, [](int32_t) -> int64_t {
    ADD_FAILURE() << "the registry is consulted although items exist";
    return 0;
  });
  EXPECT_EQ(fromItems.id1, 30);
  EXPECT_EQ(fromItems.id2, 20);
  EXPECT_EQ(fromItems.id4, 5);
  EXPECT_EQ(fromItems.id8, 0);
}

TEST(NewsIds, StoredOnlyUpwardsAsEightLittleEndianBytes) {
  MemorySettingsStore store;
  EXPECT_EQ(ReadStoredNewsId(store, 8), 0);
  // Recording keeps only a larger id: 7 after 0x0102030405060708 is ignored, while 12 for type 1
  // goes into its own value.
  RecordNewsId(store, 8, 0x0102030405060708);
  RecordNewsId(store, 8, 7);
  RecordNewsId(store, 1, 12);
  EXPECT_EQ(ReadStoredNewsId(store, 8), 0x0102030405060708);
  EXPECT_EQ(ReadStoredNewsId(store, 1), 12);
  auto key = store.Open(RegHive::CurrentUser, kNewsIdsKey, RegAccess::Read, false);
  ASSERT_TRUE(key);
  // The value is named by the type number as text and holds the id as REG_BINARY, lowest byte
  // first.
  const auto raw = key->ReadValue("8");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, kRegBinary);
  EXPECT_EQ(raw->data, std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
  // A damaged value counts as 0, so the next id replaces it.
  key = store.Open(RegHive::CurrentUser, kNewsIdsKey, RegAccess::ReadWrite, false);
  key->WriteValue("2", kRegDword, std::string(4, '\x7f'));
  EXPECT_EQ(ReadStoredNewsId(store, 2), 0);
  RecordNewsId(store, 2, 3);
  EXPECT_EQ(ReadStoredNewsId(store, 2), 3);
}

TEST(NewsCacheRule, TheCacheServesOnlyWhenEveryConditionHolds) {
  // Times are day counts with the time of day as the fraction, so one hour is 1/24.
  const double now = 45000.5, hour = 1.0 / 24;
  struct Case {
    double last;
    bool exists, force, ctrl, cacheOnly;
  } cases[] = {
      {now - hour / 2, true, false, false, true},   {now - hour, true, false, false, true},
      {now - 2 * hour, true, false, false, false},  {now + 3, true, false, false, true},  // clock went back
      {now - hour / 2, false, false, false, false}, {now - hour / 2, true, true, false, false},
      {now - hour / 2, true, false, true, false},   {now - 1.0, true, false, false, false},  // "lnd" missing
  };
  // The cache alone serves only when it exists, no refresh is forced, ctrl is false, and last lies
  // at most an hour back. Exactly one hour still qualifies and two hours do not. A last time in
  // the future also qualifies, while a whole day back fails like any older time.
  for (const auto& c : cases) {
    EXPECT_EQ(UseNewsCacheOnly(now, c.last, c.exists, c.force, c.ctrl), c.cacheOnly)
        << c.last << c.exists << c.force << c.ctrl;
  }
}

TEST(NewsEntries, NewAppAndVideoPairKeepsOneSideByInstallation) {
  // With nfa true, one application has a new-application item (type 4) and two video items (type
  // 2). Installed, the announcement leaves items and the two videos merge into one type-2 entry.
  // Not installed, both videos leave and the type-4 entry stays. The entry links in both cases.
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed);
    const AppList apps{App("605", "Nine", installed ? "1.0" : "")};
    NewsList items{Item(1077, "605", 4), Item(1084, "605", 2), Item(1085, "605", 2)};
    const NewsList entries = BuildNewsEntries(items, apps, true);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->tip, installed ? 2 : 4);
    EXPECT_EQ(items.size(), installed ? 2u : 1u);
    EXPECT_TRUE(entries[0]->linked);
  }
}

TEST(NewsEntries, PruningDropsItemsBeforeAndAfterTheAnnouncement) {
  const AppList apps{App("5", "Five", ""), App("6", "Six", "")};
  // For uninstalled applications with an announcement (type 4), the items before and after it are
  // removed. App 5 keeps only its type 4 of 2, 4, 1, and app 6 only its type 4 of 4, 1.
  NewsList items{Item(1, "5", 2), Item(2, "5", 4), Item(3, "5", 1), Item(4, "6", 4), Item(5, "6", 1)};
  PruneNewAppItems(items, apps, false);
  EXPECT_EQ(Shape(items), (std::vector<std::string>{"5:4", "6:4"}));
}

TEST(NewsEntries, AnAnnouncementOfAnUnknownApplicationPrunesNothing) {
  NewsList items{Item(1, "5", 4), Item(2, "5", 2)};
  // The announcement's application is not in the empty list, so nothing is removed.
  PruneNewAppItems(items, {}, true);
  EXPECT_EQ(items.size(), 2u);
}

TEST(NewsEntries, MergeFollowsTheReviewPageRuleInListOrder) {
  struct Case {
    std::vector<int32_t> tips;
    int32_t merged;
  } cases[] = {{{2, 1}, 3}, {{8, 1}, 8}, {{1, 8}, 9}, {{4, 2, 1}, 7}, {{8, 2, 1}, 10}};
  // Items get falling ids, so list order is highest id first, and their types are combined as bits
  // in that order. A type 1 arriving when type 8 is already merged adds nothing: 8 then 1 stays 8,
  // and 8, 2, 1 gives 10, while 1 then 8 gives 9.
  for (const auto& c : cases) {
    NewsList items;
    int64_t id = 10;
    for (int32_t tip : c.tips) items.push_back(Item(id--, "7", tip));
    const NewsList entries = MergeNewsEntries(items);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->tip, c.merged) << ::testing::PrintToString(c.tips);
  }
}

TEST(NewsEntries, MergedEntryTakesHighestIdNewAndUnseenMarks) {
  // The entry takes id 9, the highest, and is new because item 9 is. It stays unnoticed because
  // items 9 and 5 are not noticed, although item 3 is.
  NewsList items{Item(3, "7", 2), Item(9, "7", 1), Item(5, "7", 8)};
  items[0]->noticed = true;
  items[1]->isNew = true;
  const NewsList entries = MergeNewsEntries(items);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->id, 9);
  EXPECT_TRUE(entries[0]->isNew);
  EXPECT_FALSE(entries[0]->noticed);
  // Entries are copies: marking them leaves the items alone.
  entries[0]->noticed = true;
  EXPECT_FALSE(items[1]->noticed);
}

TEST(NewsEntries, LinkingFollowsNewsForAllInstallationAndType) {
  // An installed application links any type. For an absent one, type 2 links only with nfa, type 4
  // links without it, and type 5 does not link. An application also matches news under its twin
  // id, and unknown or empty ids do not link. app is set exactly when the item links.
  const AppList apps{App("1", "Installed", "2.0"), App("2", "Absent", ""), App("3", "Twin", "", "33")};
  struct Case {
    const char* appId;
    int32_t tip;
    bool nfa, linked;
  } cases[] = {
      {"1", 1, false, true},  {"2", 2, false, false}, {"2", 2, true, true},  {"2", 4, false, true},
      {"2", 5, false, false}, {"33", 1, true, true},  {"9", 4, true, false}, {"", 1, true, false},
  };
  for (const auto& c : cases) {
    TOneNews item = *Item(1, c.appId, c.tip);
    LinkNewsItem(item, apps, c.nfa);
    EXPECT_EQ(item.linked, c.linked) << c.appId << " " << c.tip << " " << c.nfa;
    EXPECT_EQ(item.app != nullptr, c.linked);
  }
  // The first matching application decides even when it does not link.
  const AppList twins{App("4", "First", ""), App("5", "Second", "1.0", "4")};
  // Id 4 matches "First" directly and "Second" through its twin. "First" is uninstalled and is
  // taken, so type 1 without nfa does not link.
  TOneNews item = *Item(1, "4", 1);
  LinkNewsItem(item, twins, false);
  EXPECT_FALSE(item.linked);
}

TEST(NewsEntries, EntriesByAppThenByIdHighestFirst) {
  const AppList apps{App("2", "Two", "1"), App("10", "Ten", "1"), App("3", "Three", "1")};
  // Building sorts items by application id as a number, ids highest first within one application,
  // and merges each application's items: tips 1 and 2 of app 10 give 3. The unlinked "x" entry
  // comes last among the entries.
  NewsList items{Item(7, "10", 1), Item(50, "2", 2), Item(8, "3", 1), Item(6, "10", 2),
                 Item(4294967296 + 1, "x", 1)};
  const NewsList entries = BuildNewsEntries(items, apps, false);
  EXPECT_EQ(Shape(items).front(), "x:1");  // not a number: counts as 0, sorted first
  EXPECT_EQ(Shape(entries), (std::vector<std::string>{"2:2", "3:1", "10:3", "x:1"}));
  EXPECT_FALSE(entries.back()->linked);
}

TEST(NewsEntries, UnseenCounterAndRowsCountOnlyLinkedEntries) {
  // Tip 14 combines 8, 4 and 2. Only linked entries count and get rows, so entry 4 is left out.
  // The counter counts linked entries not noticed (1 and 2, giving "2") and is empty text when
  // none remain. The rows show a review button for types 1, 8 and 14, a video button and the
  // new-application picture only for 14, and the badge for the new entry.
  NewsList entries{Item(1, "1", 1), Item(2, "2", 14), Item(3, "3", 8), Item(4, "4", 2)};
  entries[0]->linked = entries[1]->linked = entries[2]->linked = true;
  entries[1]->isNew = true;
  entries[2]->noticed = true;
  EXPECT_EQ(UnseenNewsCount(entries), "2");
  const std::vector<NewsRow> rows = NewsRows(entries);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].reviewButton && !rows[0].videoButton && !rows[0].newAppPicture && !rows[0].newBadge);
  EXPECT_TRUE(rows[1].reviewButton && rows[1].videoButton && rows[1].newAppPicture && rows[1].newBadge);
  EXPECT_TRUE(rows[2].reviewButton && !rows[2].videoButton);
  EXPECT_EQ(rows[1].entry, entries[1]);
  for (auto& e : entries) e->noticed = true;
  EXPECT_EQ(UnseenNewsCount(entries), "");
}

TEST(NewsEntries, ANoticedItemFromTheReplyIsNotUnseen) {
  // A NOTICED mark read from the reply carries into the merged entry, so the counter stays empty.
  NewsList items = ParseNewsItems(
      Element("ONENEWS", "<ID>1</ID><APPID>1</APPID><TIP>1</TIP><IDREVIEW>0</IDREVIEW><NOTICED>1</NOTICED>"));
  const NewsList entries = BuildNewsEntries(items, {App("1", "One", "1.0")}, false);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0]->linked);
  EXPECT_EQ(UnseenNewsCount(entries), "");
}

TEST(NewsMarks, ShowingNoticesAndLeavingClearsNewOnNoticedItems) {
  NewsList items{Item(1, "1", 1), Item(2, "2", 2)};
  for (auto& i : items) i->isNew = true;
  // Two items of different applications give two entries, and only the first is linked.
  NewsList entries = MergeNewsEntries(items);
  entries[0]->linked = true;
  MarkNewsLeft(items);
  EXPECT_TRUE(items[0]->isNew && items[1]->isNew);  // nothing seen yet
  // Showing marks linked entries noticed and both items noticed, including the one under the
  // unlinked entry, but leaves isNew set. Leaving then clears isNew on noticed items only, which
  // is why the first MarkNewsLeft changed nothing.
  MarkNewsShown(entries, items);
  EXPECT_TRUE(entries[0]->noticed);
  EXPECT_FALSE(entries[1]->noticed);
  EXPECT_TRUE(items[0]->noticed && items[1]->noticed);
  EXPECT_TRUE(items[0]->isNew);  // the badge stays while the view is open
  MarkNewsLeft(items);
  EXPECT_FALSE(items[0]->isNew || items[1]->isNew);
}

TEST(NewsReview, AddressForNameReviewIdUserAndType) {
  // The address is the base, /review/, the encoded application name, /, idReview, then ?user= and
  // the encoded user. Spaces and "/" in the name come out as %2D, "&" as %26 and "#" as %23, while
  // a space in the user name is %20. The "#5" fragment follows for types 1 and 9 here, not for 8.
  TOneNews entry = *Item(5, "1", 1, 77);
  entry.app = App("1", "Foo Bar/Pro", "");
  // "-" is one of the characters the form-value encoding writes as %2D (an equivalent spelling).
  EXPECT_EQ(NewsReviewAddress(entry, "http://srv", "Owner"),
            "http://srv/review/Foo%2DBar%2DPro/77?user=Owner#5");
  entry.tip = 8;
  EXPECT_EQ(NewsReviewAddress(entry, "http://srv", "Owner"),
            "http://srv/review/Foo%2DBar%2DPro/77?user=Owner");
  entry.tip = 9;
  entry.app->name = "A&B #1";
  EXPECT_EQ(NewsReviewAddress(entry, "http://srv", "J. Doe"),
            "http://srv/review/A%26B%2D%231/77?user=J.%20Doe#5");
}

TEST(NewsReview, ReviewEntryOfAnApplicationUsesItsNewsKey) {
  // The news key is the twin id when there is one, else the application's own id. The result is
  // the first entry under that key with type 8 or 1, so for key 33 the type-8 entry wins over the
  // later type 1. No entry, or only a video entry, gives none.
  NewsList entries{Item(9, "33", 2), Item(8, "33", 8), Item(7, "33", 1), Item(6, "4", 1)};
  EXPECT_EQ(ReviewEntryFor(*App("3", "Twin", "", "33"), entries), entries[1]);
  EXPECT_EQ(ReviewEntryFor(*App("33", "Plain", ""), entries), entries[1]);
  EXPECT_EQ(ReviewEntryFor(*App("4", "Four", ""), entries), entries[3]);
  EXPECT_EQ(ReviewEntryFor(*App("3", "NoTwin", ""), entries), nullptr);
  NewsList videoOnly{Item(1, "5", 2)};
  EXPECT_EQ(ReviewEntryFor(*App("5", "Five", ""), videoOnly), nullptr);
}

}  // namespace
}  // namespace kestrova

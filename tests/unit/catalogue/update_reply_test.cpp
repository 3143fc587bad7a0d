/*
 * Tests reading the update reply, building the document of installed versions, and the rule
 * deciding when the next check is due. ApplyUpdateReply walks the UPD elements and marks matching
 * applications. It calls two hooks, one asking whether a version is ignored and one submitting a
 * version; Recorder supplies both and keeps what was submitted.
 */
#include "catalogue/update_reply.h"

#include <gtest/gtest.h>

#include <map>

#include "catalogue/update_schedule.h"

namespace kestrova {
namespace {

AppList Apps(std::initializer_list<const char*> ids) {
  AppList apps;
  for (const char* id : ids) {
    auto app = std::make_shared<TOneApp>();
    app->id = id;
    apps.push_back(app);
  }
  return apps;
}

std::string Upd(const std::string& u, const std::string& id, const std::string& ver,
                const std::string& myver) {
  return "<UPD><u>" + u + "</u><ID>" + id + "</ID><ver>" + ver + "</ver><myver>" + myver + "</myver></UPD>";
}

struct Recorder {
  std::vector<std::string> submitted;
  std::map<std::string, std::string> ignored;  // id -> version
  UpdateReplyHooks hooks() {
    // The first hook is true when the id's ignored version equals the offered one; the second
    // records each submission as id=version.
    return {[this](const std::string& id, const std::string& v) {
              auto f = ignored.find(id);
              return f != ignored.end() && f->second == v;
            },
            [this](const std::string& id, const std::string& v) { submitted.push_back(id + "=" + v); }};
  }
};

TEST(UpdateReply, MarksCountsAndSubmissions) {
  AppList apps = Apps({"1", "2", "3", "1"});
  Recorder r;
  r.ignored["3"] = "3.1";
  // Only a flag of exactly "y" counts as an update; "n" and "Y" records are submitted as id=myver
  // instead, known id or not. A "y" record counts unless its version is ignored, even for the
  // unknown id 99. It marks only the first application with the id, and the later record for id 1
  // overwrites newVersion with 1.6. Error_No before the elements is skipped.
  const std::string reply = "<Error_No>0</Error_No>" + Upd("y", "1", "1.5", "1.0") +
                            Upd("n", "2", "2.0", "2.0") + Upd("Y", "4", "4.0", "3.9") +
                            Upd("y", "3", "3.1", "3.0") + Upd("y", "99", "9", "8") +
                            Upd("y", "1", "1.6", "1.0");
  EXPECT_EQ(ApplyUpdateReply(reply, apps, r.hooks()), 3);  // 1 twice and the unknown 99; 3 is ignored
  EXPECT_EQ(r.submitted, (std::vector<std::string>{"2=2.0", "4=3.9"}));
  EXPECT_TRUE(apps[0]->updateAvailable);
  EXPECT_EQ(apps[0]->newVersion, "1.6");
  EXPECT_FALSE(apps[3]->updateAvailable);  // only the first record with the id
  EXPECT_FALSE(apps[1]->updateAvailable);
  EXPECT_FALSE(apps[2]->updateAvailable);
  EXPECT_TRUE(apps[2]->newVersion.empty());
}

TEST(UpdateReply, FirstMalformedElementEndsTheReading) {
  AppList apps = Apps({"1", "2"});
  Recorder r;
  const std::string reply =
      Upd("y", "1", "1.5", "1.0") + "<UPD><u>y</u><ID>2</ID><ver>2</ver></UPD>" + Upd("y", "2", "2.5", "2.0");
  // The second element lacks myver, so reading stops there and the valid third element is never
  // applied. An element cut off mid-value also gives 0.
  EXPECT_EQ(ApplyUpdateReply(reply, apps, r.hooks()), 1);
  EXPECT_FALSE(apps[1]->updateAvailable);
  EXPECT_EQ(ApplyUpdateReply("<UPD><u>y</u><ID>2</ID><ver>2</ver><myver>1", apps, r.hooks()), 0);
  EXPECT_EQ(ApplyUpdateReply("", apps, r.hooks()), 0);
}

TEST(AllAppsDocument, EntriesForInstalledApplicationsInListOrder) {
  AppList apps = Apps({"5", "6", "7", "8"});
  apps[1]->installedVersion = "kept";
  const std::map<std::string, std::vector<std::string>> versions = {
      {"5", {"1.0", "0.9"}}, {"7", {"caf\xe9"}}, {"8", {"2"}}};
  // Applications with no versions, such as 6, are skipped. Each kept one becomes a PHP-serialized
  // entry with its id, the flag from the second callback and its versions in order, and takes the
  // first version as installedVersion. The byte \xe9 is re-encoded as two UTF-8 bytes, so that
  // string's length is 5.
  const std::string doc = BuildAllAppsDocument(
      apps,
      [&](const std::string& id) {
        auto f = versions.find(id);
        return f == versions.end() ? std::vector<std::string>{} : f->second;
      },
      [](const std::string& id, const std::string& v) { return id == "8" && v == "2" ? "n" : "y"; });
  EXPECT_EQ(
      doc,
      "a:1:{s:7:\"allapps\";a:3:{"
      "i:0;a:3:{s:2:\"id\";s:1:\"5\";s:1:\"v\";s:1:\"y\";s:3:\"ver\";a:2:{i:0;s:3:\"1.0\";i:1;s:3:\"0.9\";}}"
      "i:1;a:3:{s:2:\"id\";s:1:\"7\";s:1:\"v\";s:1:\"y\";s:3:\"ver\";a:1:{i:0;s:5:\"caf\xc3\xa9\";}}"
      "i:2;a:3:{s:2:\"id\";s:1:\"8\";s:1:\"v\";s:1:\"n\";s:3:\"ver\";a:1:{i:0;s:1:\"2\";}}"
      "}}");
  EXPECT_EQ(apps[0]->installedVersion, "1.0");
  EXPECT_EQ(apps[1]->installedVersion, "kept");  // no answer leaves what the catalogue load found
  AppList none;
  // No applications still give the outer array holding an empty allapps array.
  EXPECT_EQ(BuildAllAppsDocument(none, {}, {}), "a:1:{s:7:\"allapps\";a:0:{}}");
}

TEST(UpdateSchedule, DueRule) {
  // Times are in days, so kTick is ten seconds.
  constexpr double kHour = 1.0 / 24, kTick = 10.0 / 86400;
  const double last = 45000.5;  // an afternoon, the fraction being the time of day
  const struct {
    int interval;
    double elapsed;
    bool due;
  } cases[] = {
      {0, kHour, false}, {0, kHour + kTick, true}, {0, 0, false},  {1, 1 - kTick, false},
      {1, 1, true},      {2, 7 - kTick, false},    {2, 7, true},   {3, 100, false},
      {-1, 100, false},  {0, last, true},          {2, -7, false},
  };
  // Interval 0 needs more than an hour, so exactly one hour is not due. Interval 1 needs at least
  // a day and 2 at least seven days. 3 and -1 are never due, nor is a negative elapsed time.
  for (const auto& c : cases) {
    EXPECT_EQ(IsCheckDue(c.interval, last + c.elapsed, last), c.due) << c.interval << " " << c.elapsed;
  }
  EXPECT_TRUE(IsCheckDue(0, last, 0));  // no "uTime" yet
}

}  // namespace
}  // namespace kestrova

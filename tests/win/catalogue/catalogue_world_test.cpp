// The catalogue's flows against the replies the reference server bends by its knobs: the catalogue's
// edge cases, replies without an element, update replies with odd records, the plug-in builds it can
// publish, and the forced and periodic self-update in their broken forms.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/ignore_list.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/tagged_text.h"
#include "selfupdate/self_update_win.h"
#include "win/catalogue/reference_world.h"

namespace kestrova {
namespace {

using namespace testing;
using ReferenceReplies = ReferenceWorldTest;

// The knob that serves the catalogue edge cases (tests/tools/data/catalogue-edges), with more knobs.
std::string EdgesKnobs(const std::string& more = "") {
  std::string folder = std::getenv("KESTROVA_EDGES_DATA");
  return R"({"data": ")" + folder + "\"" + (more.empty() ? "" : ", " + more) + "}";
}

std::string EdgesRules() { return ReadTextFile(HostPath("KESTROVA_EDGES_DATA") + "\\plugin-rules.txt"); }

std::vector<std::string> AppIds() {
  std::vector<std::string> ids;
  for (const AppPtr& app : Catalogue().apps) ids.push_back(app->id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string GroupName(const std::string& id) {
  for (const GroupPtr& group : Catalogue().groups) {
    if (group->id == id) return group->name;
  }
  return "<none>";
}

// The digest the server announces now for the plug-in.
std::string AnnouncedDigest() {
  std::string reply = Fetch("/dll.php"), digest;
  TakeElement("dllmd5", reply, digest);
  return digest;
}

TEST_F(ReferenceReplies, EdgeCatalogueOn64BitWindows) {
  ASSERT_TRUE(Control(EdgesKnobs()));
  WritePluginRules(EdgesRules());
  Install("18", "Media Player (64-bit)", "3.0");
  LoadAppsIntern(false);

  std::vector<std::string> groups;
  for (const GroupPtr& group : Catalogue().groups) groups.push_back(group->id);
  EXPECT_EQ(groups, (std::vector<std::string>{"-1", "-2", "-4", "1", "2", "4"}));  // 3 has no application
  // 13 has no short name; each "_x64" record takes its twin's place, the last record's too; "casetool"
  // differs from "CaseTool" only in letter case and is no twin.
  EXPECT_EQ(AppIds(), (std::vector<std::string>{"12", "15", "16", "18"}));
  struct Twin {
    const char* id;
    const char* shortName;
    const char* twinId;
  };
  for (const Twin& twin : {Twin{"12", "alpha", "11"}, Twin{"16", "CaseTool", "14"},
                           Twin{"18", "mplayer", "17"}, Twin{"15", "casetool", ""}}) {
    const AppPtr app = FindApp(twin.id);
    ASSERT_NE(app, nullptr) << twin.id;
    EXPECT_EQ(app->shortName, twin.shortName);
    EXPECT_EQ(app->twinId, twin.twinId);
  }
  EXPECT_EQ(FindApp("18")->installedVersion, "3.0");
  EXPECT_NE(LastRequest("/get-apps.php").find(R"(["x64", "1"])"), std::string::npos);

  // The plug-in was asked for every complete record in reply order, and got the reply's block text.
  std::vector<std::string> asked;
  for (const auto& line : PluginCalls("AppVer")) asked.push_back(RecordField(line, "id"));
  EXPECT_EQ(asked, (std::vector<std::string>{"11", "12", "14", "15", "16", "17", "18"}));
  ASSERT_FALSE(PluginCalls("StartBlock").empty());
  EXPECT_EQ(RecordField(PluginCalls("StartBlock").back(), "text"), "edges-block-text");
}

TEST_F(ReferenceReplies, ReplyWithoutAnElementKeepsWhatItLacks) {
  // First the demo catalogue, then the edge catalogue with one element left out.
  struct Case {
    const char* omitted;
    const char* group2;  // "Multimedia" in the demo catalogue, "Tools" in the edge one
    bool demoApps;
    const char* block;
  };
  for (const Case& c :
       {Case{"", "Tools", false, "edges-block-text"}, Case{"groups", "Multimedia", false, "edges-block-text"},
        Case{"apps", "Tools", true, "edges-block-text"},
        Case{"UPDBLOCK", "Tools", false, "reference-block-text"}}) {
    SCOPED_TRACE(c.omitted);
    ASSERT_TRUE(Control(R"({"reset": true})"));
    LoadAppsIntern(false);
    ASSERT_NE(FindApp("101"), nullptr);
    const std::string omit =
        *c.omitted ? std::string(R"("omit": {"/get-apps.php": [")") + c.omitted + "\"]}" : "";
    ASSERT_TRUE(Control(EdgesKnobs(omit)));
    LoadAppsIntern(false);
    EXPECT_EQ(GroupName("2"), c.group2);
    EXPECT_EQ(FindApp("101") != nullptr, c.demoApps);
    EXPECT_EQ(FindApp("12") != nullptr, !c.demoApps);
    ASSERT_FALSE(PluginCalls("StartBlock").empty());
    EXPECT_EQ(RecordField(PluginCalls("StartBlock").back(), "text"), c.block);
  }
}

TEST_F(ReferenceReplies, UpdateRepliesWithOddRecords) {
  // 101 is installed at 47.0: the server's own decision offers the catalogue's 48.0.2. The records of
  // "update_extra" follow it.
  struct Case {
    const char* name;
    const char* knobs;
    int count;
    const char* offered;
  };
  for (const Case& c : {
           Case{"another offer", R"({"offered_versions": {"101": "49.1"}})", 1, "49.1"},
           Case{"twice one id",
                R"({"update_extra": [{"u": "y", "ID": "101", "ver": "48.5", "myver": "47.0"}]})", 2, "48.5"},
           Case{"unknown id", R"({"update_extra": [{"u": "y", "ID": "999", "ver": "1.0", "myver": "0.9"}]})",
                2, "48.0.2"},
           Case{"malformed part-way",
                R"({"update_extra": [{"u": "y", "ID": "999", "ver": "1.0"},
                                     {"u": "y", "ID": "101", "ver": "50.0", "myver": "47.0"}]})",
                1, "48.0.2"},
       }) {
    SCOPED_TRACE(c.name);
    ClearRegistry();
    Install("101", "Larchfield Browser", "47.0");
    ASSERT_TRUE(Control(R"({"reset": true})"));
    LoadAppsIntern(false);
    ASSERT_TRUE(Control(c.knobs));
    window.calls.clear();
    CheckAndWait();
    EXPECT_EQ(Catalogue().updateCount, c.count);
    EXPECT_TRUE(window.Has("label:" + std::to_string(c.count) + " new update(s)"));
    ASSERT_NE(FindApp("101"), nullptr);
    EXPECT_TRUE(FindApp("101")->updateAvailable);
    EXPECT_EQ(FindApp("101")->newVersion, c.offered);
  }
}

TEST_F(ReferenceReplies, IgnoredVersionStopsCountingOnlyUntilAnotherIsOffered) {
  Install("101", "Larchfield Browser", "47.0");
  LoadAppsIntern(false);
  struct Step {
    const char* offer;   // the version the update check offers
    const char* ignore;  // then ignored: a version, "" for every update, nullptr for nothing
    int count;           // the count of the check after it
  };
  for (const Step& step : {Step{"48.2", "48.2", 0}, Step{"48.3", nullptr, 1}, Step{"48.4", "", 0}}) {
    SCOPED_TRACE(step.offer);
    ASSERT_TRUE(Control(std::string(R"({"offered_versions": {"101": ")") + step.offer + "\"}}"));
    CheckAndWait();
    EXPECT_EQ(Catalogue().updateCount, 1);
    EXPECT_EQ(FindApp("101")->newVersion, step.offer);
    if (step.ignore) AddIgnore(Registry(), "101", "Larchfield Browser", step.ignore);
    CheckAndWait();
    EXPECT_EQ(Catalogue().updateCount, step.count);
  }
  // The catalogue's own version changing between two loads is offered as well.
  RemoveIgnore(Registry(), "101", "");
  ASSERT_TRUE(Control(R"({"reset": true, "catalogue_versions": {"101": "48.9"}})"));
  LoadAppsIntern(false);
  EXPECT_EQ(FindApp("101")->catalogueVersion, "48.9");
  CheckAndWait();
  EXPECT_EQ(FindApp("101")->newVersion, "48.9");
}

TEST_F(ReferenceReplies, PluginBuildsTheServerPublishes) {
  UnloadPlugin();  // and no file of the other builds from earlier tests
  for (const char* build : {"second", "no-appver", "unloadable"}) {
    ASSERT_TRUE(Control(std::string(R"({"plugin_build": ")") + build + "\"}"));
    DeleteFileA(PluginPath(AnnouncedDigest()).c_str());
  }
  ASSERT_TRUE(Control(R"({"reset": true})"));
  Install("101", "Larchfield Browser", "47.0");
  LoadAppsIntern(false);  // the default build, stored and loaded
  const std::string first = AnnouncedDigest();
  ASSERT_EQ(GetString(kDataKey, "lastdll"), first);
  ASSERT_TRUE(Plugin().HasAppVer());

  // Our build without AppVer: stored and recorded, asked nothing, and the check ends without sending a
  // list. The file it replaces was loaded when it was stored, and stays.
  ASSERT_TRUE(Control(R"({"plugin_build": "no-appver"})"));
  const std::string withoutAppVer = AnnouncedDigest();
  DeleteFileA(kPluginLog);
  window.calls.clear();
  int sent = Requests("/update_check.php");
  CheckAndWait();
  EXPECT_EQ(GetString(kDataKey, "lastdll"), withoutAppVer);
  EXPECT_TRUE(FileExists(PluginPath(withoutAppVer)));
  EXPECT_TRUE(FileExists(PluginPath(first)));
  EXPECT_FALSE(Plugin().HasAppVer());
  EXPECT_TRUE(PluginCalls("AppVer").empty());
  EXPECT_EQ(PluginCalls("StartBlock").size(), 1u);
  EXPECT_EQ(Requests("/update_check.php"), sent);
  EXPECT_TRUE(window.Has(std::string("message:2/4:") + kNoUpdatesText));

  // Bytes that are no library, their digest matching, carry no publisher's signature: thrown away like
  // a digest mismatch, never loaded, and the plug-in in use goes on.
  ASSERT_TRUE(Control(R"({"plugin_build": "unloadable"})"));
  const std::string unloadable = AnnouncedDigest();
  DeleteFileA(kPluginLog);
  window.calls.clear();
  sent = Requests("/update_check.php");
  CheckAndWait();
  EXPECT_EQ(GetString(kDataKey, "lastdll"), withoutAppVer);
  EXPECT_FALSE(FileExists(PluginPath(unloadable)));
  EXPECT_FALSE(Plugin().HasAppVer());
  for (const std::string& call : ModuleCalls()) EXPECT_EQ(call.rfind(withoutAppVer + ".dll ", 0), 0u) << call;
  EXPECT_EQ(PluginCalls("StartBlock").size(), 1u);
  EXPECT_EQ(Requests("/update_check.php"), sent);
  EXPECT_TRUE(window.Has(std::string("message:2/4:") + kNoUpdatesText));

  // A second build of our publisher's replaces the one without AppVer, which was loaded when it was
  // replaced and so stays: the new one is stored under its digest, recorded, and answers the check.
  ASSERT_TRUE(Control(R"({"plugin_build": "second"})"));
  const std::string second = AnnouncedDigest();
  ASSERT_NE(second, first);
  DeleteFileA(kPluginLog);
  CheckAndWait();
  EXPECT_TRUE(FileExists(PluginPath(withoutAppVer)));
  EXPECT_EQ(GetString(kDataKey, "lastdll"), second);
  EXPECT_TRUE(FileExists(PluginPath(second)));
  EXPECT_EQ(Catalogue().updateCount, 1);
  // The new build's first calls (the one it replaces may still be told to end its block).
  std::vector<std::string> calls;
  for (const std::string& call : ModuleCalls()) {
    if (call.rfind(second + ".dll ", 0) == 0) calls.push_back(call);
  }
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], second + ".dll StartBlock");
  EXPECT_EQ(calls[1], second + ".dll AppVer");

  // Back to a build whose file is there: recorded without a download.
  ASSERT_TRUE(Control(R"({"plugin_build": "default"})"));
  const int fetched = Requests("/files/kestrova_plugin.dll");
  CheckAndWait();
  EXPECT_EQ(GetString(kDataKey, "lastdll"), first);
  EXPECT_EQ(Requests("/files/kestrova_plugin.dll"), fetched);
}

TEST_F(ReferenceReplies, PluginAnnouncementsThatStoreNothing) {
  // Neither an upper-case "dllmd5" (never equal to the computed digest) nor one without "DLLURL" stores
  // a plug-in that is not there; the latter says so once.
  ASSERT_TRUE(Control(R"({"plugin_build": "second", "digest_case": {"plugin": "upper"}})"));
  const std::string upper = AnnouncedDigest();
  std::string lower = upper;
  for (char& c : lower) c = static_cast<char>(tolower(c));
  ASSERT_NE(upper, lower);
  UnloadPlugin();
  DeleteFileA(PluginPath(lower).c_str());
  ASSERT_FALSE(FileExists(PluginPath(lower)));
  for (int check = 1; check <= 2; ++check) {
    const int fetched = Requests("/files/kestrova_plugin.dll");
    CheckAndWait();
    EXPECT_EQ(Requests("/files/kestrova_plugin.dll"), fetched + 1);  // fetched on every check
    EXPECT_FALSE(FileExists(PluginPath(lower)));
    EXPECT_EQ(GetString(kDataKey, "lastdll"), "<none>");
  }

  ASSERT_TRUE(Control(R"({"plugin_build": "second", "omit": {"/dll.php": ["DLLURL"]}})"));
  window.calls.clear();
  const int fetched = Requests("/files/kestrova_plugin.dll");
  CheckAndWait();
  EXPECT_EQ(window.Count(std::string("message:1/4:") + kDownloadErrorText), 1);
  EXPECT_EQ(Requests("/files/kestrova_plugin.dll"), fetched);
  EXPECT_FALSE(FileExists(PluginPath(lower)));
}

TEST_F(ReferenceReplies, LongIdentifierReachesThePluginCut) {
  LoadAppsIntern(false);
  ASSERT_TRUE(Plugin().HasAppVer());
  DeleteFileA(kPluginLog);
  const std::string id = std::string(250, '7') + "abcdefghij";
  EXPECT_TRUE(Plugin().QueryAppVersions(id).empty());
  ASSERT_EQ(PluginCalls("AppVer").size(), 1u);
  EXPECT_EQ(RecordField(PluginCalls("AppVer")[0], "id"), id.substr(0, 255));
}

TEST_F(ReferenceReplies, ForcedSelfUpdateInItsForms) {
  // Which reply carries the demand, and in what form: whether the load, and then the check, end the
  // program. An empty element demands nothing; one without update data still ends the program.
  struct Case {
    const char* knobs;
    int afterLoad, afterCheck;
  };
  for (const Case& c :
       {Case{R"({"force_selfupdate": "empty"})", 0, 0}, Case{R"({"force_selfupdate": "no-data"})", 1, 2},
        Case{R"({"force_selfupdate": true, "force_selfupdate_paths": ["/update_check.php"]})", 0, 1}}) {
    SCOPED_TRACE(c.knobs);
    ASSERT_TRUE(Control(R"({"reset": true})"));
    ASSERT_TRUE(Control(c.knobs));
    window.calls.clear();
    window.terminated = 0;
    window.answer = 7;  // No: the program ends all the same
    Install("101", "Larchfield Browser", "47.0");
    LoadAppsIntern(false);
    EXPECT_EQ(window.terminated, c.afterLoad);
    CheckAndWait();
    EXPECT_EQ(window.terminated, c.afterCheck);
    EXPECT_EQ(window.Count("message:2/3:" + std::string(kForcedUpdateQuestion)), c.afterCheck);
  }
}

TEST_F(ReferenceReplies, VersionFileWithoutAnElementOffersNothing) {
  for (const char* omitted : {"UPDATE_URL", "UPDATER_DATA"}) {
    SCOPED_TRACE(omitted);
    ASSERT_TRUE(
        Control(std::string(R"({"selfupdate_version": "3.5", "omit": {"/ver.xml": [")") + omitted + "\"]}}"));
    bool offered = false;
    const int asked = Requests("/ver.xml");
    StartVersionCheck([&](TCheckThread&) { offered = true; });
    ASSERT_TRUE(WaitFor([&] { return Requests("/ver.xml") > asked; }));
    // A complete version file checked after it is answered; the broken one never reached onChecked.
    ASSERT_TRUE(Control(R"({"reset": true, "selfupdate_version": "3.5"})"));
    bool later = false;
    StartVersionCheck([&](TCheckThread& t) { later = t.updateReady; });
    ASSERT_TRUE(WaitFor([&] { return later; }));
    EXPECT_FALSE(offered);
  }
}

}  // namespace
}  // namespace kestrova

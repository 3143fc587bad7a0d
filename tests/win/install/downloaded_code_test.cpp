// Downloaded code runs only when it comes from our publisher: a kit or a plug-in that is unsigned,
// signed by another publisher or altered after signing is refused like one whose digest does not match,
// never started or loaded, and the refusal's reason goes to the debug log.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue_flows_win.h"
#include "catalogue/md5_win.h"
#include "catalogue/plugin_host_win.h"
#include "foundation/environment_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "win/install/install_fixture.h"

namespace kestrova {
namespace {

using namespace testing;  // NOLINT: the world's helpers

struct Refusal {
  const char* variant;
  const char* reason;  // as the debug log gives it
};
constexpr Refusal kRefusals[] = {
    {"unsigned", ": no signature"},
    {"foreign", ": unknown signer (key "},
    {"altered", ": bad digest ("},
};

// The file of a signed build's variant, as the server publishes it under {"plugin_build"|"kit_build":
// "<variant>"}.
std::string Variant(const char* variant, const char* name) {
  return HostPath("KESTROVA_SIGNED_VARIANTS") + "\\" + variant + "\\" + name;
}

bool PublishVariant(const char* knob, const char* variant) {
  return Control(std::string("{\"") + knob + "\": \"" + variant + "\"}");
}

// The debug-log lines written since `from` characters.
std::string LogSince(size_t from) { return ReadTextFile(kDebugLogPath).substr(from); }

TEST_F(InstallRun, KitsOfOtherPublishersAreNeverStarted) {
  for (const Refusal& r : kRefusals) {
    const std::string file = Variant(r.variant, "kestrova_kit.exe");
    ASSERT_TRUE(PublishVariant("kit_build", r.variant)) << r.variant;
    const std::string digest = UpperAscii(StringMd5(ReadTextFile(file)));
    const size_t logged = ReadTextFile(kDebugLogPath).size();
    window.calls.clear();
    RequestInstall("101,");
    ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; })) << r.variant;
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"main:disable", "splash:Please wait, retrieving installer...",
                                        "message:1/4:Download error. Please try again later.", "main:enable",
                                        "splash:hide"}))
        << r.variant;
    EXPECT_FALSE(KitStarted()) << r.variant;
    EXPECT_FALSE(FileExists(KitPath(digest))) << r.variant;
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, kDataKey, "lastkit"), "<none>") << r.variant;
    EXPECT_NE(LogSince(logged).find("Installer kit refused: " + KitPath(digest) + r.reason),
              std::string::npos)
        << r.variant << ": " << LogSince(logged);
  }
  // Our own build of the same kit starts.
  ASSERT_TRUE(PublishVariant("kit_build", "default"));
  RequestInstall("101,");
  ASSERT_TRUE(WaitFor([] { return !Installs().inAutoInstall; }));
  EXPECT_TRUE(KitStarted());
  EXPECT_TRUE(KitAccepted());
}

TEST_F(InstallRun, PluginsOfOtherPublishersAreNeverLoaded) {
  LoadAppsIntern(false);  // our plug-in, stored and loaded
  const std::string ours = StringMd5(ReadTextFile(HostPath("KESTROVA_PLUGIN_FILE")));
  ASSERT_EQ(GetString(HKEY_CURRENT_USER, kDataKey, "lastdll"), ours);
  ASSERT_TRUE(Plugin().HasAppVer());
  for (const Refusal& r : kRefusals) {
    const std::string file = Variant(r.variant, "kestrova_plugin.dll");
    ASSERT_TRUE(PublishVariant("plugin_build", r.variant)) << r.variant;
    const std::string digest = StringMd5(ReadTextFile(file));
    const size_t logged = ReadTextFile(kDebugLogPath).size();
    DeleteFileA(kPluginLog);
    window.calls.clear();
    CheckForAppUpdates(kCheckByUser);  // announces the other build and reloads the plug-in
    ASSERT_TRUE(WaitFor([] { return !Catalogue().checking; })) << r.variant;
    EXPECT_FALSE(FileExists(PluginPath(digest))) << r.variant;
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, kDataKey, "lastdll"), ours) << r.variant;
    EXPECT_TRUE(Plugin().HasAppVer()) << r.variant;  // ours again
    // Only the old plug-in answered: the new build never ran.
    const std::vector<std::string> calls = ModuleCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), ours + ".dll StartBlock"), 1) << r.variant;
    for (const std::string& call : calls) EXPECT_EQ(call.rfind(digest, 0), std::string::npos) << call;
    EXPECT_FALSE(window.Has("message:")) << r.variant;
    EXPECT_NE(LogSince(logged).find("Plug-in refused: " + PluginPath(digest) + r.reason), std::string::npos)
        << r.variant << ": " << LogSince(logged);
  }

  // A stored plug-in altered on disk after its download is not loaded either, though its name matches.
  const std::string altered = Variant("altered", "kestrova_plugin.dll");
  const std::string digest = StringMd5(ReadTextFile(altered));
  ASSERT_TRUE(CopyFileA(altered.c_str(), PluginPath(digest).c_str(), FALSE));
  SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", digest);
  DeleteFileA(kPluginLog);
  const size_t logged = ReadTextFile(kDebugLogPath).size();
  Plugin().LoadVerDll();
  EXPECT_FALSE(Plugin().HasAppVer());
  for (const std::string& call : ModuleCalls()) EXPECT_EQ(call.rfind(digest, 0), std::string::npos) << call;
  EXPECT_TRUE(PluginCalls("StartBlock").empty());
  EXPECT_NE(LogSince(logged).find("Plug-in refused: " + PluginPath(digest) + ": bad digest ("),
            std::string::npos)
      << LogSince(logged);
  SetString(HKEY_CURRENT_USER, kDataKey, "lastdll", ours);
  Plugin().LoadVerDll();
  EXPECT_TRUE(Plugin().HasAppVer());
}

}  // namespace
}  // namespace kestrova

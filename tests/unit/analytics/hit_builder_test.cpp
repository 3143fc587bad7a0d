/*
 * Checks that BuildHitParams turns a hit, its settings and its environment into ordered
 * parameters, which HitBody joins into a percent-encoded body. Also checks the rules the Make*Hit
 * constructors apply to their inputs. Site and App differ only in the final flag. That flag
 * selects the app form, which drops the page path and adds screen size, app version and app name
 * before the cache buster.
 */
#include "analytics/hit_builder.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

HitSettings Site() { return {"2.1", "UA-1234-5", "Tarn App", "", false}; }
HitSettings App() { return {"2.1", "UA-1234-5", "Tarn App", "", true}; }

HitEnvironment Env() {
  HitEnvironment env;
  env.ageMs = 25;
  env.clientId = "0f8fad5b-d9cb-469f-a165-70867728950e";
  env.userLanguage = "en";
  env.screenWidth = 1280;
  env.screenHeight = 1024;
  // The negative buster shows that '-' is percent-encoded: it appears as z=%2D77.
  env.cacheBuster = -77;
  return env;
}

// This is the prefix of bodies whose hit has no screen name: queue time, protocol version, the
// encoded tracking id and the unencoded client id. When a screen name is present, cd sits between
// qt and v.
constexpr const char* kHead = "qt=25&v=1&tid=UA%2D1234%2D5&cid=0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kAppTail = "&sr=1280x1024&av=2.1&an=Tarn%20App&z=%2D77";

struct HitCase {
  const char* what;
  Tevent hit;
  HitSettings settings;
  std::string body;
};

// The screen name goes in as cd after qt only when it is non-empty. Empty ec and ea are left out,
// but el, utl and exd are sent even when empty. ev appears only for a value that is not negative.
// ni=1 marks non-interaction hits. In st, ':' is encoded but '/' is kept, as the dp path also
// shows.
TEST(HitBuilder, BodiesOfEveryKindOfHit) {
  const std::string head = kHead;
  const HitCase cases[] = {
      {"event with a value", MakeEventHit("Main", "Menu", "Open", "File", 0), Site(),
       "qt=25&cd=Main&v=1&tid=UA%2D1234%2D5&cid=0f8fad5b-d9cb-469f-a165-70867728950e&t=event&ec=Menu&ea=Open&"
       "el=File&"
       "ev=0&ul=en&z=%2D77"},
      {"event, value -1 means none", MakeEventHit("", "Menu", "Open", "File", -1), Site(),
       head + "&t=event&ec=Menu&ea=Open&el=File&ul=en&z=%2D77"},
      {"event, negative value means none", MakeEventHit("", "Menu", "Open", "File", -5), Site(),
       head + "&t=event&ec=Menu&ea=Open&el=File&ul=en&z=%2D77"},
      {"event, empty category and action", MakeEventHit("", "", "", "", 7), Site(),
       head + "&t=event&el=&ev=7&ul=en&z=%2D77"},
      {"event in app mode", MakeEventHit("Setup", "Kestrova `Updater", "Installer", "Uninstalled", -1), App(),
       "qt=25&cd=Setup&v=1&tid=UA%2D1234%2D5&cid=0f8fad5b-d9cb-469f-a165-70867728950e&t=event&"
       "ec=Kestrova%20%60Updater&ea=Installer&el=Uninstalled&ul=en" +
           std::string(kAppTail)},
      {"social, network cut to 50", MakeSocialHit("", std::string(60, 'n'), "like", "http://x.y/a b"), Site(),
       head + "&t=social&sn=" + std::string(50, 'n') + "&sa=like&st=http%3A//x.y/a%20b&ul=en&z=%2D77"},
      {"timing, negative time kept", MakeTimingHit("", "load", "db", "first", -3, true), Site(),
       head + "&t=timing&utc=load&utv=db&utt=%2D3&utl=first&ul=en&z=%2D77"},
      {"timing, non-interaction", MakeTimingHit("", "load", "db", "", 150, false), Site(),
       head + "&t=timing&utc=load&utv=db&utt=150&utl=&ul=en&ni=1&z=%2D77"},
      {"exception, fatal", MakeExceptionHit("", "Access violation", true, true), Site(),
       head + "&t=exception&exd=Access%20violation&exf=1&ul=en&z=%2D77"},
      {"exception, not fatal", MakeExceptionHit("", "", false, true), Site(),
       head + "&t=exception&exd=&exf=0&ul=en&z=%2D77"},
      {"page view", MakePageViewHit("Home", "/start/page", true), Site(),
       "qt=25&cd=Home&v=1&tid=UA%2D1234%2D5&cid=0f8fad5b-d9cb-469f-a165-70867728950e&t=pageview&dp=/start/"
       "page&ul=en&"
       "z=%2D77"},
      {"page view in app mode carries no path", MakePageViewHit("Home", "/start/page", true), App(),
       "qt=25&cd=Home&v=1&tid=UA%2D1234%2D5&cid=0f8fad5b-d9cb-469f-a165-70867728950e&t=pageview&ul=en" +
           std::string(kAppTail)},
      {"page view, non-interaction", MakePageViewHit("", "/p", false), Site(),
       head + "&t=pageview&dp=/p&ul=en&ni=1&z=%2D77"},
      {"app view", *MakeAppViewHit("About", true), App(),
       "qt=25&cd=About&v=1&tid=UA%2D1234%2D5&cid=0f8fad5b-d9cb-469f-a165-70867728950e&t=appview&ul=en" +
           std::string(kAppTail)},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Env() is built anew for each case, so no case depends on another.
    EXPECT_EQ(HitBody(BuildHitParams(c.hit, c.settings, Env())), c.body);
  }
}

// The campaign source goes in as cs right after t. av is sent unencoded, so its blank and '&'
// reach the body as they are, while an is encoded. A negative age is kept and appears as
// qt=%2D4000. An empty language is sent as ul=.
TEST(HitBuilder, CampaignLanguageAndRawValues) {
  HitSettings s = App();
  s.campaignSource = "news letter";
  s.appVersion = "1.0 beta&x";  // sent as it is
  HitEnvironment env = Env();
  env.userLanguage = "";  // asked again next time; sent empty meanwhile
  env.ageMs = -4000;      // the clock went back
  const auto params = BuildHitParams(MakeEventHit("", "c", "a", "l", 3), s, env);
  EXPECT_EQ(HitBody(params),
            "qt=%2D4000&v=1&tid=UA%2D1234%2D5&cid=0f8fad5b-d9cb-469f-a165-70867728950e&t=event&cs=news%"
            "20letter&ec=c&"
            "ea=a&el=l&ev=3&ul=&sr=1280x1024&av=1.0 beta&x&an=Tarn%20App&z=%2D77");
  // Only cid and av are marked raw. That is why the client id's hyphens stay as they are while the
  // tracking id's become %2D.
  std::vector<std::string> rawNames;
  for (const HitParam& p : params)
    if (p.raw) rawNames.push_back(p.name);
  EXPECT_EQ(rawNames, (std::vector<std::string>{"cid", "av"}));
}

// An event value of -100 is stored as "-1", and events and social hits are interactive. A social
// action is cut to 50 characters. An app view with an empty screen name is not made at all.
// HitTypeName gives an empty string for an unknown code, and a default Tevent is an interactive
// app view.
TEST(HitBuilder, PostRules) {
  EXPECT_EQ(MakeEventHit("", "", "", "", -100).value, "-1");
  EXPECT_EQ(MakeEventHit("", "", "", "", 2147483647).value, "2147483647");
  EXPECT_EQ(MakeEventHit("", "", "", "", 0).interactive, 1);
  EXPECT_EQ(MakeSocialHit("", std::string(50, 's'), std::string(51, 'a'), "").action, std::string(50, 'a'));
  EXPECT_EQ(MakeSocialHit("", "", "", "").interactive, 1);
  EXPECT_FALSE(MakeAppViewHit("", true).has_value());
  EXPECT_EQ(MakeAppViewHit("x", false)->interactive, 0);
  EXPECT_STREQ(HitTypeName(kHitAppView), "appview");
  EXPECT_STREQ(HitTypeName(6), "");
  const Tevent blank;
  EXPECT_EQ(blank.hitType, kHitAppView);
  EXPECT_EQ(blank.interactive, 1);
}

}  // namespace
}  // namespace kestrova

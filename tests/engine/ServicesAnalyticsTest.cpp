// The analytics stand-ins: every call recorded with its fields under the instance's own name,
// shapes a real service refuses marked as such, and remote configuration ready only after its delay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/testing/EngineFixture.h"

namespace engine::services {
namespace {

namespace fs = std::filesystem;

// A content folder of its own, so the remote configuration files are the test's.
fs::path TestContent() {
  // The process id in the name keeps test programs running side by side out of each other's files.
  // Tests within one process share the path, which works because each fixture recreates the folder
  // and removes it at the end.
  const fs::path dir = fs::temp_directory_path() / ("services-analytics-" + std::to_string(::getpid()));
  fs::create_directories(dir / "resources");
  // One number, one string and one boolean, since the lookups later read all three back as text.
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before the engine can open it.
  std::ofstream(dir / "resources" / "Config.json") << R"({"values": {"coins": 40, "shop": "B", "ads": true}})";
  // A value that is itself an object; Initialize is expected to refuse this file.
  std::ofstream(dir / "resources" / "Broken.json") << R"({"values": {"nested": {"no": 1}}})";
  return dir;
}

// Owns the content folder for the length of one test and supplies the settings each test builds
// its LocalAnalytics from.
class AnalyticsTest : public testing::EngineFixture {
 protected:
  // TestContent() is evaluated as the base's argument, so both files exist before the engine is
  // constructed on that folder.
  AnalyticsTest() : EngineFixture(TestContent()) {
    settings.name = "Telemetry";
    settings.remoteConfig = "Config";
    settings.remoteConfigDelay = 1.5;
  }
  // This body runs before the base destructor, so engine() can still be asked for the folder to
  // delete.
  ~AnalyticsTest() override { fs::remove_all(engine().options().contentRoot); }
  // Rounds up to whole frames. Taking off 1e-6 first absorbs floating-point noise: with a frame of
  // 1/60 s, 1.5 s could divide to a hair over 90 and would otherwise round to 91.
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-6)); }
  // Returns the newest record of that call under this fixture's service name. The call must
  // already have been recorded, because back() on an empty result is undefined.
  ServiceJson Last(const std::string& call) const { return ServiceLog::Current().Find(settings.name, call).back(); }

  AnalyticsSettings settings;
};

// Makes each kind of call once, progression twice, then checks the names in order and after that
// the fields.
TEST_F(AnalyticsTest, EventsAreRecordedWithTheirFields) {
  LocalAnalytics analytics(settings);
  analytics.Initialize("game-key-abcdef12", "secret-key-99999999");
  analytics.SetUserId("player-7");
  analytics.SetUserAttribute("cohort", "spring");
  analytics.SetCustomDimension(2, "whale");
  // The third level is left blank and the score given; the next call does the reverse with the
  // score, so the checks below cover both a present and an absent field.
  analytics.TrackProgression(ProgressionStatus::Complete, "World1", "Level3", "", 1200);
  analytics.TrackProgression(ProgressionStatus::Start, "World1");
  analytics.TrackDesignEvent("Shop:Buy:Gem", 4.5f);
  analytics.TrackAdEvent(AdAction::Show, AdType::RewardedVideo, "LocalNetwork", "DoubleCoins");
  analytics.TrackCustomEvent("level_up", {{"level", 4}, {"mode", "hard"}, {"first", true}});
  AdInfo ad{"rewarded-main", AdFormat::Rewarded, "LocalNetwork", "DoubleCoins", 0.012, RevenuePrecision::Exact, "c-1"};
  analytics.TrackAdRevenue(ad);
  analytics.TrackImpression("mediation", {{"revenue", 0.012}, {"country", "DE"}});

  // Comparing the whole list catches a missing, extra or reordered record, not just a wrong one.
  EXPECT_EQ(ServiceLog::Current().Names("Telemetry"),
            (std::vector<std::string>{"Initialize", "SetUserId", "SetUserAttribute", "SetCustomDimension",
                                      "TrackProgression", "TrackProgression", "TrackDesignEvent", "TrackAdEvent",
                                      "TrackCustomEvent", "TrackAdRevenue", "TrackImpression"}));
  const auto& log = ServiceLog::Current();
  const auto progressions = log.Find("Telemetry", "TrackProgression");
  EXPECT_EQ(progressions[0]["status"], "Complete");
  EXPECT_EQ(progressions[0]["progression2"], "Level3");
  EXPECT_FALSE(progressions[0].contains("progression3"));
  EXPECT_EQ(progressions[0]["score"], 1200);
  EXPECT_FALSE(progressions[1].contains("score"));
  // The event id is split at its colons into separate parts.
  EXPECT_EQ(Last("TrackDesignEvent")["parts"], ServiceJson::array({"Shop", "Buy", "Gem"}));
  EXPECT_FLOAT_EQ(Last("TrackDesignEvent")["value"].get<float>(), 4.5f);
  EXPECT_EQ(Last("TrackAdEvent")["adType"], "RewardedVideo");
  EXPECT_EQ(Last("TrackAdEvent")["placement"], "DoubleCoins");
  // Sorted keys would have put "first" ahead of "level", so comparing the dumped text proves the
  // order is kept.
  EXPECT_EQ(Last("TrackCustomEvent")["parameters"].dump(), R"({"level":4,"mode":"hard","first":true})")
      << "parameters keep the order they were given in";
  EXPECT_EQ(Last("TrackAdRevenue")["revenuePrecision"], "exact");
  EXPECT_EQ(Last("TrackImpression")["impressionData"]["country"], "DE");
  EXPECT_EQ(Last("SetCustomDimension")["slot"], 2);
  // Runs over the entire log, so one valid call marked as refused is enough to fail the test.
  for (const auto& line : log.Records()) {
    EXPECT_FALSE(line.contains("rejected") || line.contains("ignored")) << line.dump();
  }
}

TEST_F(AnalyticsTest, ShapesARealServiceRefusesAreMarkedRejected) {
  // Each row holds a call to make through the Analytics interface and the record name under which
  // its refusal should appear.
  struct Case {
    const char* name;
    std::function<void(Analytics&)> call;
    const char* recorded;
  };
  // Each row breaks one rule. "Shop::Gem", for instance, splits into "Shop", an empty part and
  // "Gem", while "W1" with "L3" skips the level between them.
  const Case cases[] = {
      {"empty design part", [](Analytics& a) { a.TrackDesignEvent("Shop::Gem"); }, "TrackDesignEvent"},
      {"six design parts", [](Analytics& a) { a.TrackDesignEvent("a:b:c:d:e:f"); }, "TrackDesignEvent"},
      {"nested parameter", [](Analytics& a) { a.TrackCustomEvent("x", {{"deep", {{"no", 1}}}}); }, "TrackCustomEvent"},
      {"unnamed event", [](Analytics& a) { a.TrackCustomEvent(""); }, "TrackCustomEvent"},
      {"third without second", [](Analytics& a) { a.TrackProgression(ProgressionStatus::Fail, "W1", "", "L3"); },
       "TrackProgression"},
      {"no progression", [](Analytics& a) { a.TrackProgression(ProgressionStatus::Start, ""); }, "TrackProgression"},
      {"undefined status", [](Analytics& a) { a.TrackProgression(ProgressionStatus::Undefined, "W1"); },
       "TrackProgression"},
      {"dimension slot 4", [](Analytics& a) { a.SetCustomDimension(4, "x"); }, "SetCustomDimension"},
      {"impression not an object", [](Analytics& a) { a.TrackImpression("m", ServiceJson::array()); },
       "TrackImpression"},
  };
  LocalAnalytics analytics(settings);
  // Comes first so that events are judged on their shape instead of being marked ignored as not
  // initialised.
  analytics.Initialize("game-key-abcdef12", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count keeps growing across rows, so it is sampled before each call and must rise by
    // exactly one.
    const int warnings = log().Count(LogLevel::Warning);
    c.call(analytics);
    EXPECT_TRUE(Last(c.recorded).contains("rejected")) << Last(c.recorded).dump();
    EXPECT_EQ(log().Count(LogLevel::Warning), warnings + 1);
  }
}

// A dropped event still leaves a record, marked with the reason; the user id set just as early
// carries no such mark.
TEST_F(AnalyticsTest, EventsBeforeInitializeAreDroppedButUserSettingsApply) {
  LocalAnalytics analytics(settings);
  analytics.SetUserId("player-7");
  analytics.TrackDesignEvent("Boot:Early");
  EXPECT_FALSE(Last("SetUserId").contains("ignored"));
  EXPECT_EQ(Last("TrackDesignEvent")["ignored"], "not initialised");
}

TEST_F(AnalyticsTest, RemoteConfigIsReadyOnlyAfterItsDelay) {
  LocalAnalytics analytics(settings);
  int updates = 0;
  // The listener checks readiness from inside the notification, which fixes the order: the state
  // changes first, then listeners are called, so they can read values straight away.
  analytics.OnRemoteConfigUpdated.Add([&] {
    ++updates;
    EXPECT_TRUE(analytics.IsRemoteConfigReady()) << "ready before listeners hear of it";
  });
  EXPECT_EQ(analytics.GetRemoteConfigValue("coins", "10"), "10");
  analytics.Initialize("game-key-abcdef12", "secret-key-99999999");
  // Stops one frame short of the delay, 89 frames if a frame is 1/60 s, so the single Step() below
  // is the one that must deliver the values.
  Step(FramesFor(settings.remoteConfigDelay) - 1);
  EXPECT_FALSE(analytics.IsRemoteConfigReady());
  EXPECT_EQ(analytics.GetRemoteConfigValue("coins", "10"), "10") << "defaults until the values arrive";
  Step();
  EXPECT_TRUE(analytics.IsRemoteConfigReady());
  EXPECT_EQ(updates, 1);
  // The fallback "10" now gives way to the file's number 40, returned as text.
  EXPECT_EQ(analytics.GetRemoteConfigValue("coins", "10"), "40");
  EXPECT_EQ(analytics.GetRemoteConfigValue("shop", "A"), "B");
  EXPECT_EQ(analytics.GetRemoteConfigValue("ads", "false"), "true");
  EXPECT_EQ(analytics.GetRemoteConfigValue("missing", "fallback"), "fallback");
  // The keys are listed alphabetically, not in the file's order of coins, shop, ads.
  EXPECT_EQ(Last("OnRemoteConfigUpdated")["keys"], ServiceJson::array({"ads", "coins", "shop"}));
  // Ten further seconds must not bring a second notification.
  Step(FramesFor(10));
  EXPECT_EQ(updates, 1);
}

TEST_F(AnalyticsTest, ABadRemoteConfigFileIsAnErrorNamingIt) {
  // A file with a nested value, a file that does not exist and a name that climbs out of the
  // resources folder.
  for (const char* name : {"Broken", "Missing", "../Escape"}) {
    SCOPED_TRACE(name);
    // Set before the instance is built from the settings; each pass makes a new instance, so no
    // state carries over from the previous name.
    settings.remoteConfig = name;
    LocalAnalytics analytics(settings);
    try {
      analytics.Initialize("game-key-abcdef12", "");
      // Reached only when Initialize returns normally. The failure is not fatal, so the remaining
      // names are still tried.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    // A throwing Initialize must leave the instance uninitialised, not half started.
    EXPECT_FALSE(analytics.IsInitialised());
  }
}

TEST_F(AnalyticsTest, TwoInstancesRecordUnderTheirOwnNamesWithKeysMasked) {
  // Copied from the fixture's settings, so both instances share the 1.5 s delay and differ in name
  // and configuration file.
  AnalyticsSettings other = settings;
  other.name = "Marketing";
  other.remoteConfig = "";
  LocalAnalytics first(settings);
  LocalAnalytics second(other);
  first.Initialize("game-key-abcdef12", "secret-key-99999999");
  second.Initialize("api-key-0000zz", "");
  second.TrackCustomEvent("install");
  // Starts empty, so "not answered yet" can be told apart from any real status. The callback
  // writes to it by reference during a later Step(), so it has to stay alive until then.
  std::optional<TrackingStatus> status;
  second.RequestTrackingAuthorization([&](TrackingStatus s) { status = s; });
  EXPECT_FALSE(status) << "answered inside the call";
  Step();
  EXPECT_EQ(status, TrackingStatus::Authorized);
  Step(FramesFor(settings.remoteConfigDelay));
  EXPECT_TRUE(second.IsRemoteConfigReady()) << "no file: ready with no values";

  const auto& log = ServiceLog::Current();
  EXPECT_EQ(log.Names("Telemetry"), (std::vector<std::string>{"Initialize", "OnRemoteConfigUpdated"}));
  // The request is recorded when made, its answer after the first frame, and the configuration
  // update once the delay has passed.
  EXPECT_EQ(log.Names("Marketing"), (std::vector<std::string>{"Initialize", "TrackCustomEvent",
                                                              "RequestTrackingAuthorization", "TrackingAuthorization",
                                                              "OnRemoteConfigUpdated"}));
  // Masking keeps the length and the last four characters: a key of 17 characters becomes 13 stars
  // followed by "ef12".
  EXPECT_EQ(log.Find("Telemetry", "Initialize")[0]["appKey"], "*************ef12");
  EXPECT_EQ(log.Find("Telemetry", "Initialize")[0]["secretKey"], "***************9999");
  EXPECT_EQ(log.Find("Marketing", "Initialize")[0]["appKey"], "**********00zz");
}

}  // namespace
}  // namespace engine::services

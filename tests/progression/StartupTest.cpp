// The start-up scene: its service steps in order behind their status texts, the first-run flag,
// the one-second minimum, the A/B interstitial period and the world of the saved last world; a
// service that throws or never answers still leads to the world.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/DataTypes.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/flow/Time.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/ServiceSettings.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "progression/ProgressionTypes.h"
#include "progression/Startup.h"
#include "rewards/RewardsTypes.h"
#include "services/ServicesTypes.h"
#include "shell/ShellTypes.h"

namespace {

namespace fs = std::filesystem;
using engine::services::ServiceLog;
using engine::services::ServiceSettings;
using engine::services::StartAnswer;

// Builds a small content root on disk for one test: a few shipped settings files plus five empty
// world scenes. Returns its path, and the fixture's destructor deletes it.
fs::path MakeStartupContent() {
  // The process id separates test processes running side by side, and the counter separates the
  // tests within one process, so no two share a folder.
  static std::atomic<int> serial{0};
  const fs::path dir = fs::temp_directory_path() /
                       ("startup-tests-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  fs::create_directories(dir / "resources");
  fs::create_directories(dir / "scenes");
  const fs::path shipped = fs::path(ANTCOLONY_TEST_CONTENT_DIR) / "resources";
  // These are copied from the shipped content, so the test runs with the real settings. copy_file
  // throws if one is missing, which fails the test at once.
  for (const char* name : {"AdsManager.json", "AdsAmazonPublisherServicesSettings.json", "New AB Test States.json",
                           "SceneChanger.json", "AdjustParams.json"}) {
    fs::copy_file(shipped / name, dir / "resources" / name);
  }
  for (const char* world : {"Game", "Game2", "Game3", "Game4", "Game5"}) {
    // The worlds hold no objects because the tests check which scene opens, not what is in it. The
    // temporary stream closes at the end of the statement, so each file is complete before it is
    // loaded.
    std::ofstream(dir / "scenes" / (std::string(world) + ".json")) << R"({"objects": []})";
  }
  return dir;
}

// The fields refer to other objects by name, or by path for a child, as in Startup/Last. The
// timer's own period of 120 differs from the remote 90, so a test can tell which of the two is in
// force.
constexpr const char* kInitScene = R"({"objects": [
  {"name": "Message", "components": [{"type": "Text"}]},
  {"name": "APS", "components": [{"type": "AdsAmazonPublisherServicesModule", "fields": {"settings": "AdsAmazonPublisherServicesSettings", "adsManager": "AdsManager"}}]},
  {"name": "Timer", "components": [{"type": "InterstitialTimer", "fields": {"timeSpan": 120}}]},
  {"name": "Startup", "components": [{"type": "Startup", "fields": {"initMessage": "Message", "apsModule": "APS", "interstitialTimer": "Timer", "lastStageLevel": "Startup/Last"}}], "children": [
      {"name": "Last", "components": [{"type": "LevelValue", "fields": {"constID": "LastStageLevel"}}]}]}
]})";

// Starts the engine on a content root of its own, with short service delays and a remote interval
// of 90. A test changes the settings, the saved values or the remote configuration first and then
// loads the scene, since the start-up steps run from the first frames on.
class StartupTest : public engine::testing::EngineFixture {
 protected:
  StartupTest() : EngineFixture(MakeStartupContent()) {
    // The scene text names its components as strings, so the types have to be registered before it
    // is loaded.
    RegisterDataTypes();
    RegisterShellTypes();
    RegisterServicesTypes();
    RegisterRewardsTypes();
    RegisterProgressionTypes();
    auto& settings = ServiceSettings::Current();
    settings.adMediation.initLatency = 0;
    // Delays above zero make the steps last several frames, so their status texts can be seen
    // between two frames.
    settings.adMediation.loadLatency = 0.2;
    settings.headerBidding.latency = 0.2;
    // Names the resource that RemoteConfig writes below. The two must stay the same or the
    // interval would not be found.
    settings.primaryAnalytics.remoteConfig = "StartupConfig";
    settings.primaryAnalytics.remoteConfigDelay = 0.3;
    settings.secondaryAnalytics.remoteConfigDelay = 0.3;
    RemoteConfig(R"({"adInterval": 90})");
  }
  // Runs before the base destructor, while the engine can still tell where its content root is.
  ~StartupTest() override { fs::remove_all(engine().options().contentRoot); }

  void RemoteConfig(const std::string& values) {
    // Wraps the given object, so {"adInterval": 90} becomes {"values": {"adInterval": 90}}.
    // Opening the stream empties the file, so a second call replaces the fixture's values.
    std::ofstream(engine().options().contentRoot / "resources" / "StartupConfig.json") << R"({"values": )" << values
                                                                                     << "}";
  }

  // Loads "Init" and steps until the world scene is active (at most `seconds`); the status texts
  // seen, one per change.
  std::vector<std::string> RunToWorld(double seconds = 5) {
    LoadSceneText(kInitScene, "Init");
    // Looked up after loading, because both components come from the scene text.
    startup = Startup::Main();
    timer = InterstitialTimer::Main();
    std::vector<std::string> statuses;
    // The frame limit turns a start-up that hangs into a failed check instead of an endless loop.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && ActiveScene() == "Init"; ++i) {
      Step();
      // The scene is checked again after the step, because that step may have opened the world and
      // ended the start-up scene. Comparing with the last entry folds a text held for many frames
      // into one.
      if (ActiveScene() == "Init" && (statuses.empty() || statuses.back() != startup->Status())) {
        statuses.push_back(startup->Status());
      }
    }
    return statuses;
  }
  std::string ActiveScene() { return engine().scenes().GetActiveScene()->name(); }
  // Where the first record of `call` to `service` stands in the service log.
  static std::size_t FirstCall(const std::string& service, const std::string& call) {
    const auto& records = ServiceLog::Current().Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The defaults let records without these keys pass as non-matching instead of throwing.
      if (records[i].value("service", "") == service && records[i].value("call", "") == call) return i;
    }
    // A call that was not made gets the number of records, which is larger than any real position.
    return records.size();
  }

  Startup* startup = nullptr;
  InterstitialTimer* timer = nullptr;
};

TEST_F(StartupTest, ServicesStartInTheirOrderBehindTheirStatusTextsAndTheSavedWorldOpens) {
  const std::vector<std::string> statuses = RunToWorld();
  // The attribution step ends within the frame it starts in, so "Adjust" is never left on screen.
  EXPECT_EQ(statuses, (std::vector<std::string>{"ByteBrew", "GA", "APS", "Scene"}));
  EXPECT_EQ(ActiveScene(), "Game");
  const std::size_t attribution = FirstCall("Attribution", "Start");
  const std::size_t primary = FirstCall("PrimaryAnalytics", "Initialize");
  const std::size_t secondary = FirstCall("SecondaryAnalytics", "Initialize");
  const std::size_t bidding = FirstCall("HeaderBidding", "RequestBannerBid");
  const std::size_t loads = FirstCall("AdMediation", "LoadRewarded");
  // Each position must be smaller than the next and the last one smaller than the number of
  // records. Together this proves that all five calls were made, since a missing one would stand
  // at that number.
  EXPECT_LT(attribution, primary);
  EXPECT_LT(primary, secondary);
  EXPECT_LT(secondary, bidding);
  EXPECT_LT(bidding, loads);
  EXPECT_LT(loads, ServiceLog::Current().Records().size());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstFlag", 0), 1);
  EXPECT_EQ(timer->timeSpan, 90) << "the A/B period";
  EXPECT_EQ(log().Count(engine::LogLevel::Warning) + log().Count(engine::LogLevel::Error), 0);
}

TEST_F(StartupTest, WithEveryServiceAnsweringAtOnceTheWorldWaitsForMoreThanOneSecond) {
  auto& settings = ServiceSettings::Current();
  // With these waits gone, the start-up's own minimum is what holds the world back.
  settings.headerBidding.latency = 0;
  settings.primaryAnalytics.remoteConfigDelay = 0;
  settings.secondaryAnalytics.remoteConfigDelay = 0;
  LoadSceneText(kInitScene, "Init");
  startup = Startup::Main();
  int frames = 0;
  // Stops on the finished flag rather than on the scene change, so the clock is read in the very
  // frame in which the start-up ends. 600 frames is the limit if it does not.
  while (!startup->IsFinished() && frames < 600) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(startup->IsFinished());
  const float waited = engine::Time::time() - startup->InitStartTime();
  EXPECT_GT(waited, Startup::kMinimumServiceSeconds);
  // The wait is checked once per frame, so it may overshoot by up to one frame. The small extra
  // allows for float rounding.
  EXPECT_LE(waited, Startup::kMinimumServiceSeconds + kFrame + 1e-4f) << "the first frame past one second";
}

TEST_F(StartupTest, ALaterStartLeavesTheFirstRunFlagAsItIs) {
  // A first run writes 1, so 7 would reveal any overwriting.
  engine::PlayerPrefs::SetInt("FirstFlag", 7);
  RunToWorld();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstFlag", 0), 7);
}

struct WorldCase {
  int lastStageLevel;
  const char* scene;
};

void PrintTo(const WorldCase& row, std::ostream* os) { *os << "saved world " << row.lastStageLevel << " -> " << row.scene; }

class StartupWorldTest : public StartupTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(StartupWorldTest, OpensTheSceneOfTheSavedLastWorld) {
  // The same key as the constID of the scene's LevelValue. It is written before the scene loads,
  // so the start-up reads this world.
  engine::PlayerPrefs::SetInt("LastStageLevel", GetParam().lastStageLevel);
  RunToWorld();
  EXPECT_EQ(ActiveScene(), GetParam().scene);
}

// Levels 0 to 4 lead to Game up to Game5, with no number for the first. 7 and -1 lie outside the
// five worlds and fall back to Game.
INSTANTIATE_TEST_SUITE_P(Worlds, StartupWorldTest,
                         ::testing::Values(WorldCase{0, "Game"}, WorldCase{1, "Game2"}, WorldCase{2, "Game3"},
                                           WorldCase{3, "Game4"}, WorldCase{4, "Game5"}, WorldCase{7, "Game"},
                                           WorldCase{-1, "Game"}));

struct IntervalCase {
  const char* remoteValue;  // as the remote configuration holds it; null: absent
  // Empty means that the timer keeps the period it already has.
  std::optional<int> seconds;
  bool warned;
};

void PrintTo(const IntervalCase& row, std::ostream* os) { *os << (row.remoteValue ? row.remoteValue : "(absent)"); }

// The parsing is a static function, so this needs the engine's log but neither the start-up scene
// nor its content.
class StartupIntervalTest : public engine::testing::EngineFixture, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(StartupIntervalTest, OnlyAWholeNumberAboveZeroSetsTheInterstitialPeriod) {
  const IntervalCase& row = GetParam();
  // A null pointer must not reach the string constructor, so it becomes an absent value here.
  const auto value = row.remoteValue ? std::optional<std::string>(row.remoteValue) : std::nullopt;
  EXPECT_EQ(Startup::AdIntervalSeconds(value), row.seconds);
  EXPECT_EQ(log().Contains(engine::LogLevel::Warning, "adInterval"), row.warned);
}

// Spaces around a number are accepted, so " 45 " gives 45. Text and fractions yield nothing
// without a warning, while 0 and -30 are whole numbers outside the range and are warned about.
INSTANTIATE_TEST_SUITE_P(Values, StartupIntervalTest,
                         ::testing::Values(IntervalCase{"90", 90, false}, IntervalCase{" 45 ", 45, false},
                                           IntervalCase{"abc", std::nullopt, false},
                                           IntervalCase{"12.5", std::nullopt, false},
                                           IntervalCase{nullptr, std::nullopt, false},
                                           IntervalCase{"0", std::nullopt, true},
                                           IntervalCase{"-30", std::nullopt, true}));

TEST_F(StartupTest, AnIntervalOfZeroLeavesTheTimersOwnPeriod) {
  // Replaces the fixture's 90 before the scene loads. Here the number comes as a JSON string.
  RemoteConfig(R"({"adInterval": "0"})");
  RunToWorld();
  EXPECT_EQ(timer->timeSpan, 120);
}

struct BrokenServiceCase {
  const char* name;
  StartAnswer attribution;
  StartAnswer primaryAnalytics;
  double seconds;      // enough to reach the world
  const char* logged;  // the warning or error that says why
};

void PrintTo(const BrokenServiceCase& row, std::ostream* os) { *os << row.name; }

class StartupBrokenServiceTest : public StartupTest, public ::testing::WithParamInterface<BrokenServiceCase> {};

TEST_P(StartupBrokenServiceTest, StillReachesTheWorld) {
  // Both answers are set before RunToWorld, because the services are asked during the first
  // frames.
  ServiceSettings::Current().attribution.startAnswer = GetParam().attribution;
  ServiceSettings::Current().primaryAnalytics.initAnswer = GetParam().primaryAnalytics;
  const std::vector<std::string> statuses = RunToWorld(GetParam().seconds);
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_EQ(statuses.back(), "Scene");
  // Either level is accepted: the rows fix the text of the message, not its severity.
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, GetParam().logged) ||
              log().Contains(engine::LogLevel::Error, GetParam().logged));
}

// A service that throws ends its step at once, so 5 seconds are enough. A silent one holds the
// start-up until the provider gives up, so that row gets 40.
INSTANTIATE_TEST_SUITE_P(
    Services, StartupBrokenServiceTest,
    ::testing::Values(
        BrokenServiceCase{"AttributionThrows", StartAnswer::Fails, StartAnswer::Answers, 5, "Adjust failed"},
        BrokenServiceCase{"AnalyticsThrows", StartAnswer::Answers, StartAnswer::Fails, 5, "ByteBrew failed"},
        BrokenServiceCase{"AnalyticsNeverAnswers", StartAnswer::Answers, StartAnswer::Silent, 40,
                          "ByteBrewProvider: not initialised"}),
    [](const auto& row) { return std::string(row.param.name); });

// A designer breaks one service, or all, through the stand-ins' settings; the frame loop runs past
// the bound on a service step. Each service's own limit, shorter than that bound, ends its wait
// first: the failure is logged naming the service and the world still opens.
struct SilentServiceCase {
  const char* name;
  // A plain function pointer is enough, as the lambdas in the rows capture nothing and work on the
  // settings passed in.
  void (*breakService)(ServiceSettings&);
  std::vector<const char*> logged;  // the warnings or errors that say why
};

void PrintTo(const SilentServiceCase& row, std::ostream* os) { *os << row.name; }

class StartupSilentServiceTest : public StartupTest, public ::testing::WithParamInterface<SilentServiceCase> {};

TEST_P(StartupSilentServiceTest, EndsWithinItsLimitLoggedAndTheWorldOpens) {
  GetParam().breakService(ServiceSettings::Current());
  // Runs past the limit of a single step, so a step cut off by that limit would still be reached
  // and show up in the log check below.
  const std::vector<std::string> statuses = RunToWorld(Startup::kServiceStepTimeoutSeconds + 10);
  EXPECT_EQ(ActiveScene(), "Game");
  // Reading the last element of an empty vector is undefined, so the test stops here if no status
  // was seen.
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.back(), "Scene");
  // With an empty list, as for AttributionNeverStarts, nothing is checked here: that row requires
  // the world to open and no step to overrun.
  for (const char* logged : GetParam().logged) {
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, logged) || log().Contains(engine::LogLevel::Error, logged))
        << logged;
  }
  EXPECT_FALSE(log().Contains("did not finish within")) << "a service's own limit comes before the step's";
}

// A delay of 1e6 seconds is far longer than the run, so it amounts to no answer.
// StartAnswer::Silent does the same for a service's start.
INSTANTIATE_TEST_SUITE_P(
    Services, StartupSilentServiceTest,
    ::testing::Values(
        SilentServiceCase{"AttributionNeverStarts",
                          [](ServiceSettings& s) { s.attribution.startAnswer = StartAnswer::Silent; },
                          {}},
        SilentServiceCase{"ByteBrewConfigurationNeverArrives",
                          [](ServiceSettings& s) { s.primaryAnalytics.remoteConfigDelay = 1e6; },
                          {"RemoteConfig"}},
        SilentServiceCase{"GameAnalyticsNeverAnswers",
                          [](ServiceSettings& s) { s.secondaryAnalytics.initAnswer = StartAnswer::Silent; },
                          {"GameAnalyticsVS: remote configuration not ready"}},
        SilentServiceCase{"GameAnalyticsThrows",
                          [](ServiceSettings& s) { s.secondaryAnalytics.initAnswer = StartAnswer::Fails; },
                          {"Startup: GA failed"}},
        SilentServiceCase{"HeaderBiddingNeverAnswers", [](ServiceSettings& s) { s.headerBidding.latency = 1e6; },
                          {"[APS] Banner: no answer", "[APS] Rewarded: no answer"}},
        SilentServiceCase{"EveryServiceSilent",
                          [](ServiceSettings& s) {
                            // With all four silent their waits come one after another, and the sum
                            // must still fit into the run of the step limit plus 10 seconds.
                            s.attribution.startAnswer = StartAnswer::Silent;
                            s.primaryAnalytics.initAnswer = StartAnswer::Silent;
                            s.secondaryAnalytics.initAnswer = StartAnswer::Silent;
                            s.headerBidding.latency = 1e6;
                          },
                          {"ByteBrewProvider: not initialised", "GameAnalyticsVS: remote configuration not ready",
                           "[APS] Interstitial: no answer"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(StartupTest, WaitsForThePlatformsActivityBeforeAnything) {
  engine::Device::SetHasCurrentActivity(false);
  LoadSceneText(kInitScene, "Init");
  // Sixty frames without an activity must leave no trace: neither the first-run flag nor a status
  // text.
  Step(60);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("FirstFlag"));
  EXPECT_EQ(Startup::Main()->Status(), "");
  engine::Device::SetHasCurrentActivity(true);
  // Once the activity is there, the start-up has to notice it and write the flag within seven
  // frames.
  Step(7);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("FirstFlag"));
}

}  // namespace

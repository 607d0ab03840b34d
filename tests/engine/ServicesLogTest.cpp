// What every stand-in service shares: the JSON-lines record, secret masking, the settings file,
// the frame-loop queue their answers come from, and the per-engine registry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/services/LocalAdMediation.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalStoreReview.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/Services.h"
#include "engine/testing/EngineFixture.h"

namespace engine::services {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running side by side from writing to the same file. Within
// one process the same name gives the same path, so tests remove what they create.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("services-" + std::to_string(::getpid()) + "-" + name);
}

// A file that cannot be opened gives an empty list. A newline at the very end adds no empty line,
// so the size equals the number of records written.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ServiceLogTest : public testing::EngineFixture {
 protected:
  // Whole frames needed to cover a time; the 1e-6 absorbs rounding noise, so an exact multiple
  // does not gain a frame.
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-6)); }
};

TEST_F(ServiceLogTest, AShortRunReadsBackLineByLineInOrder) {
  const fs::path file = TempFile("run.jsonl");
  // Set before the first service call, so that the file and the records in memory cover the same
  // run and can be compared one to one.
  ServiceLog::SetFile(file);
  AdMediationSettings adSettings;
  adSettings.consentGeography = ConsentGeography::Other;
  LocalAdMediation ads(adSettings);
  LocalStoreReview review;
  ads.Initialize("sdk-key-secret-9876", "player-7", {{}, {"rewarded-main"}, {}});
  Step(FramesFor(adSettings.initLatency));
  ads.LoadRewarded("rewarded-main");
  Step(FramesFor(adSettings.loadLatency));
  // The quotes and the line break must be escaped in the file. A raw line break would split this
  // record over two lines and upset the count below.
  ads.ShowRewarded("rewarded-main", "Revive \"quoted\"\nplacement");
  Step(FramesFor(adSettings.rewardedPlayTime));
  review.Initialize("local.antcolony");
  review.RequestReview();
  Step(FramesFor(review.Settings().latency));

  const auto& records = ServiceLog::Current().Records();
  const auto lines = ReadLines(file);
  // Stops the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(lines.size(), records.size());
  double lastTime = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // With exceptions turned off, a bad line parses to a discarded value, so the failure is
    // reported together with the line from SCOPED_TRACE.
    const ServiceJson line = ServiceJson::parse(lines[i], nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << "not one JSON object per line";
    EXPECT_EQ(line, records[i]);
    // Sorted keys would put "call" or "event" in front, so this also checks that a record keeps
    // its fields in the order they were written.
    EXPECT_EQ(line.begin().key(), "t");
    // Equal times are allowed, since several records can be made within one frame.
    EXPECT_GE(line["t"].get<double>(), lastTime) << "out of time order";
    lastTime = line["t"].get<double>();
    EXPECT_TRUE(line["service"].is_string());
    // Unequal booleans mean that one is present and the other is not; both or neither would fail.
    EXPECT_NE(line.contains("call"), line.contains("event")) << "exactly one of call and event";
  }
  EXPECT_EQ(ServiceLog::Current().Names(),
            (std::vector<std::string>{"Initialize", "OnInitialised", "LoadRewarded", "Rewarded.OnLoaded",
                                      "ShowRewarded", "Rewarded.OnDisplayed", "Rewarded.OnRevenuePaid",
                                      "Rewarded.OnReceivedReward", "Rewarded.OnHidden", "Initialize",
                                      "RequestReview", "ReviewFinished"}));
  // Record 1 is OnInitialised. Answers arrive on whole frames, so its time may be off from the
  // latency by up to one frame.
  EXPECT_NEAR(records[1]["t"].get<double>(), adSettings.initLatency, kFrame);

  ServiceLog::SetFile({});  // closes the file: later records stay in memory
  review.RequestReview();
  EXPECT_EQ(ReadLines(file).size(), lines.size());
  fs::remove(file);
}

TEST_F(ServiceLogTest, TheFileNamedInTheSettingsIsUsedAndAnUnwritableOneIsReported) {
  const fs::path file = TempFile("settings.jsonl");
  // No SetFile() call here: the log has to pick the name up from the settings by the time of its
  // first record.
  ServiceSettings::Current().logFile = file.string();
  ServiceLog::Current().RecordCall("Test", "First");
  // Reads the file while the log is still in use, so a record held back in a buffer would be
  // missed here.
  EXPECT_EQ(ReadLines(file).size(), 1u) << "written and flushed at once";
  fs::remove(file);

  // The folder does not exist, so the file cannot be opened. The log reports it, ends up with no
  // file and goes on recording in memory.
  ServiceLog::SetFile(TempFile("no-such-folder") / "log.jsonl");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "no-such-folder"));
  EXPECT_TRUE(ServiceLog::Current().file().empty());
  ServiceLog::Current().RecordCall("Test", "Second");
  // Counts "First" and "Second": changing the file does not drop earlier records.
  EXPECT_EQ(ServiceLog::Current().Records().size(), 2u);
}

// The length is kept and short secrets are hidden whole. Seven characters give seven stars, eight
// show the last four, and the 14 of "key-0123456789" give ten stars and 6789.
TEST(MaskSecretTest, KeepsOnlyTheLastFourOfLongEnoughSecrets) {
  struct Case {
    const char* secret;
    const char* masked;
  };
  const Case cases[] = {
      {"", ""}, {"abc", "***"}, {"abcdefg", "*******"}, {"abcdefgh", "****efgh"}, {"key-0123456789", "**********6789"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskSecret(c.secret), c.masked) << c.secret;
}

// ---- settings -----------------------------------------------------------------------------------

TEST(ServiceSettingsTest, AMissingFileGivesTheDefaults) {
  // Nothing creates this file; loading it must not throw, and each field keeps its default.
  const auto settings = ServiceSettings::Load(TempFile("absent.json"));
  EXPECT_TRUE(settings.logFile.empty());
  EXPECT_DOUBLE_EQ(settings.adMediation.fillRate, 1.0);
  EXPECT_EQ(settings.primaryAnalytics.name, "PrimaryAnalytics");
  EXPECT_EQ(settings.secondaryAnalytics.name, "SecondaryAnalytics");
}

// Reads the real content folder, so an edit to Services.json that the loader rejects, or that
// empties the SDK key, fails here.
TEST(ServiceSettingsTest, TheShippedFileLoads) {
  const auto settings = ServiceSettings::Load(Engine::DefaultContentRoot() / "settings" / "Services.json");
  EXPECT_FALSE(settings.adMediation.sdkKey.empty());
  EXPECT_EQ(settings.primaryAnalytics.remoteConfig, "RemoteConfig");
  EXPECT_FALSE(LocalAnalytics::ReadRemoteConfig(Engine::DefaultContentRoot() / "resources" / "RemoteConfig.json").empty());
}

TEST(ServiceSettingsTest, ABrokenFileNamesTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Each row breaks one thing, and the message must give the dotted path down to the faulty field.
  // A misspelt name such as filRate is an error, not ignored. When the top level itself is wrong
  // there is no field to name, so that row looks for the file name.
  const Case cases[] = {
      {R"({"adMediation": {"fillRate": 1.5}})", "field 'adMediation.fillRate': expected a number from 0 to 1"},
      {R"({"adMediation": {"fillRate": "full"}})", "field 'adMediation.fillRate'"},
      {R"({"adMediation": {"filRate": 0.5}})", "field 'adMediation.filRate': unknown field"},
      {R"({"adMediation": {"reward": {"amount": 2.5}}})", "field 'adMediation.reward.amount': expected a whole number"},
      {R"({"adMediation": {"consentGeography": "EU"}})", "expected one of Unknown, GDPR, Other"},
      {R"({"headerBidding": {"keyValues": {"a": 1}}})", "field 'headerBidding.keyValues.a': expected a text"},
      {R"({"attribution": {"environment": "Live"}})", "field 'attribution.environment'"},
      {R"({"storeReview": []})", "field 'storeReview': expected an object"},
      {R"([1, 2])", "Services.json: expected an object"},
      {R"({"logFile": )", "not valid JSON"},
  };
  const fs::path file = TempFile("Services.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Load() reads it. Opening it again for the next row truncates the old text.
    std::ofstream(file) << c.text;
    try {
      ServiceSettings::Load(file);
      // Reached when Load() returned normally. An exception of another type is not caught below
      // and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    }
  }
  fs::remove(file);
}

// ---- the queue ----------------------------------------------------------------------------------

TEST_F(ServiceLogTest, QueuedCallsRunInDueOrderOnLaterFramesAndSurviveAThrowingOne) {
  std::vector<std::string> ran;
  auto& queue = ServiceQueue::Current();
  CancellationSource gone;
  // Posted first but due last, so running the calls in posting order would show up at once.
  queue.Post(0.05, [&] { ran.push_back("late"); });
  queue.Post(0.01, [&] { ran.push_back("due later in the first frame"); });
  queue.Post(0, [&] { ran.push_back("first"); });
  // Posts a new call and then throws. The throw must stop neither "third" behind it nor the call
  // it has just posted.
  queue.Post(0, [&] {
    ran.push_back("second");
    queue.Post(0, [&] { ran.push_back("posted while running"); });
    throw std::runtime_error("broken callback");
  });
  // The token is cancelled before the frame loop gets here, so this call is dropped without
  // running.
  queue.Post(0, [&] { ran.push_back("cancelled"); }, gone.Token());
  queue.Post(0, [&] { ran.push_back("third"); });
  gone.Cancel();
  EXPECT_TRUE(ran.empty()) << "nothing runs outside the frame loop";
  Step();
  // The calls with delay 0 are due together and keep their posting order. The 0.01 s one was
  // posted before them but is due later, still within this frame.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "due later in the first frame"}));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "broken callback"));
  Step();
  // Although its delay was 0, a call posted during a run waits for the next frame, so a callback
  // that reposts itself cannot hang a frame.
  EXPECT_EQ(ran.back(), "posted while running");
  // Counts the whole delay again although two frames have passed; the extra frames do no harm.
  Step(FramesFor(0.05));
  EXPECT_EQ(ran.back(), "late");
  EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST_F(ServiceLogTest, AnswersComeOnUnscaledTime) {
  Time::SetTimeScale(0);  // the game is paused while an ad plays
  StoreReviewSettings settings;
  settings.latency = 0.5;
  LocalStoreReview review(settings);
  review.Initialize("local.antcolony");
  bool answered = false;
  review.RequestReview([&](bool) { answered = true; });
  // Steps just the latency: a wait counted in scaled time would not have moved at all by now.
  Step(FramesFor(settings.latency));
  EXPECT_TRUE(answered);
}

// ---- the registry -------------------------------------------------------------------------------

TEST_F(ServiceLogTest, TheRegistryMakesStandInsFromTheSettingsUnlessOthersAreInstalled) {
  ServiceSettings::Current().secondaryAnalytics.name = "Marketing";
  EXPECT_EQ(Services::GetAnalytics(AnalyticsChannel::Primary).Name(), "PrimaryAnalytics");
  EXPECT_EQ(Services::GetAnalytics(AnalyticsChannel::Secondary).Name(), "Marketing");
  EXPECT_NE(dynamic_cast<LocalAdMediation*>(&Services::GetAdMediation()), nullptr);
  EXPECT_EQ(&Services::GetStoreReview(), &Services::GetStoreReview());

  AnalyticsSettings replacement;
  replacement.name = "Replacement";
  Analytics& installed = Services::Install(AnalyticsChannel::Primary, std::make_unique<LocalAnalytics>(replacement));
  EXPECT_EQ(&Services::GetAnalytics(AnalyticsChannel::Primary), &installed);
  EXPECT_EQ(Services::GetAnalytics(AnalyticsChannel::Primary).Name(), "Replacement");
}

}  // namespace
}  // namespace engine::services

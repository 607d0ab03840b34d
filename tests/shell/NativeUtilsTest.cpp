// The shared kit's device facade with the stub plugin, and its level-filtered log.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/testing/EngineFixture.h"
#include "shell/KitLog.h"
#include "shell/NativeUtils.h"
#include "shell/NativeUtilsPlugin_Stub.h"

namespace {

using VostraneKit::Native::NativeUtils;
using VostraneKit::Native::NativeUtilsPlugin_Stub;
namespace Device = engine::Device;

// Checks that the device facade passes engine values and requests through its plugin, and that the
// kit's log filters messages by level. Most facade tests use the stub plugin and read its effects
// from the engine's device state, while one installs a recording plugin to see the forwarded
// arguments. The log tests set a level, write one message per method and compare the engine's log
// with the expected row.
class NativeUtilsTest : public engine::testing::EngineFixture {};

TEST_F(NativeUtilsTest, TheStubDescribesTheEnginesDevice) {
  Device::SetApplicationVersion("2.3.1");
  // Differs from the version text, so the build number check below can tell which of the two is
  // returned.
  Device::SetBuildNumber(41);
  Device::SetScreenSize(720, 1280);
  Device::SetSystemLanguage(engine::SystemLanguage::Japanese);
  Device::SetUserDataDirectory(::testing::TempDir() + "/native-utils");

  EXPECT_EQ(NativeUtils::GetVersion(), "2.3.1");
  EXPECT_EQ(NativeUtils::GetBuildNumber(), "2.3.1") << "the version text, not the number";
  EXPECT_EQ(NativeUtils::GetWidth(), 720.0f);
  EXPECT_EQ(NativeUtils::GetHeight(), 1280.0f);
  EXPECT_EQ(NativeUtils::GetScale(), 1.0f);
  EXPECT_EQ(NativeUtils::GetSafeAreaTop(), 0.0f);
  EXPECT_EQ(NativeUtils::GetSafeAreaBottom(), 0.0f);
  EXPECT_EQ(NativeUtils::GetLanguage(), "Japanese");
  EXPECT_EQ(NativeUtils::GetDataDirectory(), Device::persistentDataPath().string());
  EXPECT_EQ(NativeUtils::GetCacheDirectory(), Device::temporaryCachePath().string());
  EXPECT_FALSE(NativeUtils::IsHapticFeedbackSupported());
}

TEST_F(NativeUtilsTest, TheStubOpensLinksAndTheOwnStorePageAndShowsNoDialogs) {
  Device::SetApplicationIdentifier("local.colony.test");
  NativeUtils::ShowWebView("https://example.com/help");
  NativeUtils::OpenReview("id123456");
  // An optional separates a callback that never ran from one that answered false.
  std::optional<bool> answered;
  NativeUtils::OpenReviewDialog("id123456", "Rate", "Like it?", "Yes", "No", [&](bool ok) { answered = ok; });
  NativeUtils::Alert("Title", "Message");
  NativeUtils::HapticFeedback(NativeUtils::FeedbackType::ImpactHeavy);
  // 42 is cast in to act as a value without a named feedback type; it must pass without a
  // vibration, warning or error.
  NativeUtils::HapticFeedback(static_cast<NativeUtils::FeedbackType>(42));

  // The id given to OpenReview does not appear: the store page is built from the application
  // identifier set above.
  EXPECT_EQ(Device::openedURLs(), (std::vector<std::string>{
                                      "https://example.com/help",
                                      std::string(NativeUtilsPlugin_Stub::kStorePageUrl) + "local.colony.test"}));
  EXPECT_FALSE(answered.has_value());
  EXPECT_EQ(Device::vibrationCount(), 0);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning) + log().Count(engine::LogLevel::Error), 0);
}

// Records what the facade forwards.
class RecordingPlugin : public NativeUtilsPlugin_Stub {
 public:
  // The list belongs to the test, because SetPlugin takes over the plugin itself. It must outlive
  // every call made through the plugin.
  explicit RecordingPlugin(std::vector<std::string>* calls) : calls_(calls) {}
  void OpenReview(const std::string& appId) override { calls_->push_back("review " + appId); }
  void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string&, const std::string&,
                        const std::string&, std::function<void(bool)> callback) override {
    calls_->push_back("dialog " + appId + " " + title);
    // Answers at once, so the test can check the callback's result without stepping the engine.
    callback(true);
  }

 private:
  std::vector<std::string>* calls_;
};

TEST_F(NativeUtilsTest, TheFacadeHandsThePluginTheOwnPackageIdentifierInsteadOfTheIosId) {
  std::vector<std::string> calls;
  Device::SetApplicationIdentifier("local.colony.test");
  NativeUtils::SetPlugin(std::make_unique<RecordingPlugin>(&calls));
  bool answer = false;
  NativeUtils::OpenReview("id123456");
  NativeUtils::OpenReviewDialog("id123456", "Rate", "", "", "", [&](bool ok) { answer = ok; });
  // Both entries carry the package identifier although the calls passed id123456, so the facade
  // makes the swap before the plugin is reached.
  EXPECT_EQ(calls, (std::vector<std::string>{"review local.colony.test", "dialog local.colony.test Rate"}));
  EXPECT_TRUE(answer);
}

using VostraneKit::Common::Log;
using VostraneKit::Common::LogLevel;

struct LevelRow {
  // The order must match the methods table in the test, which reads this list by index.
  LogLevel level;
  // Which of Verbose, Debug, Info, Warn, Error write.
  std::vector<bool> writes;
};
void PrintTo(const LevelRow& row, std::ostream* os) { *os << "level " << static_cast<int>(row.level); }

class KitLogTest : public engine::testing::EngineFixture, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(KitLogTest, WritesTheMessagesTheLevelReachesAtTheirOwnSeverity) {
  Log::SetLogLevel(GetParam().level);
  // Pairs each log method with the engine severity it should arrive at. Verbose, Debug and Info
  // share the engine's Info level, so only the message text tells them apart.
  const std::vector<std::pair<void (*)(std::string_view), engine::LogLevel>> methods{
      {&Log::Verbose, engine::LogLevel::Info}, {&Log::Debug, engine::LogLevel::Info},
      {&Log::Info, engine::LogLevel::Info},    {&Log::Warn, engine::LogLevel::Warning},
      {&Log::Error, engine::LogLevel::Error}};
  for (std::size_t i = 0; i < methods.size(); ++i) {
    const std::string text = "message " + std::to_string(i);
    methods[i].first(text);
    EXPECT_EQ(log().Contains(methods[i].second, text), GetParam().writes[i]) << text;
  }
  // The total catches lines written in addition or at another severity. The Warn row has two true
  // entries, so exactly two lines may exist.
  EXPECT_EQ(log().Lines().size(),
            static_cast<std::size_t>(std::count(GetParam().writes.begin(), GetParam().writes.end(), true)));
}

// Each level writes everything the one before it does plus one more method, from nothing at
// Suppress to all five at Verbose.
INSTANTIATE_TEST_SUITE_P(
    Levels, KitLogTest,
    ::testing::Values(LevelRow{LogLevel::Suppress, {false, false, false, false, false}},
                      LevelRow{LogLevel::Error, {false, false, false, false, true}},
                      LevelRow{LogLevel::Warn, {false, false, false, true, true}},
                      LevelRow{LogLevel::Info, {false, false, true, true, true}},
                      LevelRow{LogLevel::Debug, {false, true, true, true, true}},
                      LevelRow{LogLevel::Verbose, {true, true, true, true, true}}));

// Other tests change the level, so this holds only if a change does not carry over into the next
// engine.
TEST_F(NativeUtilsTest, TheKitLogLevelStartsAtDebugInEveryEngine) { EXPECT_EQ(Log::logLevel(), LogLevel::Debug); }

}  // namespace

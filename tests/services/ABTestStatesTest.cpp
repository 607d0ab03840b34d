// A/B values: the shipped asset, fallbacks before and without remote configuration, the one
// fill and its user attributes, and the alternative source.
#include <gtest/gtest.h>

#include <charconv>

#include "ServicesFixture.h"
#include "services/ABTestStates.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsVS.h"

namespace services_test {
namespace {

using engine::LogLevel;
using engine::Task;
using engine::TaskStatus;

// Accepts a text only if all of it is a number in int range. "90" gives 90, while "90s" stops at
// the s and gives nothing, as do an empty text and one too large for int. A missing value passes
// through as missing.
std::optional<int> WholeNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Keeps the asset's order and its repeated keys, which a lookup by key would hide.
std::vector<std::string> Values(const ABTestStates& states) {
  std::vector<std::string> values;
  for (const auto& entry : states.Values()) values.push_back(entry.Value());
  return values;
}

// Runs on the game's own content directory, unlike the tests below, which use the services fixture
// and its test values.
class ShippedABTestStatesTest : public engine::testing::EngineFixture {
 protected:
  ShippedABTestStatesTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { RegisterServicesTypes(); }
};

TEST_F(ShippedABTestStatesTest, LoadsOnceByNameWithAWholeNumberAdInterval) {
  ABTestStates* states = ABTestStates::Instance();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(ABTestStates::Instance(), states);
  // Checks only that the value is a whole number, so the shipped interval can be changed without
  // touching this test.
  EXPECT_TRUE(WholeNumber(states->GetABValue("adInterval")).has_value());
}

class ABTestStatesTest : public ServicesFixture {
 protected:
  // Start-up's order: the service and its remote configuration (within the limit), then the fill.
  void StartByteBrewAndFill() {
    Task<> init = ByteBrewProvider::InitAsync({});
    // Steps through the full time limit, so initialisation has ended whether the configuration
    // arrived or timed out; it succeeds in both cases. Delays must be set before this helper is
    // called.
    Step(1 + FramesFor(ByteBrewProvider::kRemoteConfigTimeoutSeconds));
    ASSERT_EQ(init.Status(), TaskStatus::Succeeded);
    // Cleared so that the attributes found later come from the fill alone and not from start-up.
    ServiceLog::Current().Clear();
    ABTestStates::Instance()->InitABFromByteBrew();
  }
  // Returns the pairs in call order, so a test can check the order and repeats as well as the
  // values.
  std::vector<std::pair<std::string, std::string>> Attributes() {
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const auto& call : ServiceLog::Current().Find(kByteBrewLog, "SetUserAttribute")) {
      attributes.emplace_back(call["key"], call["value"]);
    }
    return attributes;
  }
};

// The test asset lists adInterval twice, with fallbacks 120 and 5; the lookup returns the first.
// An unknown key gives no value at all, not an empty text.
TEST_F(ABTestStatesTest, BeforeTheFillValuesAreTheirFallbacksAndTheFirstEntryOfAKeyAnswers) {
  const ABTestStates& states = *ABTestStates::Instance();
  EXPECT_EQ(states.GetABValue("adInterval"), "120");
  EXPECT_EQ(states.GetABValue("shopVariant"), "A");
  EXPECT_EQ(states.GetABValue("noSuchKey"), std::nullopt);
  EXPECT_EQ(states.GetABValue("ADINTERVAL"), std::nullopt) << "keys compare exactly";
}

TEST_F(ABTestStatesTest, TheFillCopiesTheRemoteTextsAndTellsTheServiceEachValue) {
  StartByteBrewAndFill();
  const ABTestStates& states = *ABTestStates::Instance();
  // Both adInterval entries take the remote 90, while notInConfig has no remote value and keeps
  // its fallback. An attribute is sent for all four entries, including the repeated key and the
  // fallback.
  EXPECT_EQ(Values(states), (std::vector<std::string>{"90", "B", "90", "fallback"}));
  EXPECT_EQ(WholeNumber(states.GetABValue("adInterval")), 90);
  EXPECT_EQ(Attributes(), (std::vector<std::pair<std::string, std::string>>{
                              {"adInterval", "90"}, {"shopVariant", "B"}, {"adInterval", "90"},
                              {"notInConfig", "fallback"}}));
}

TEST_F(ABTestStatesTest, ASecondFillChangesNothingAndSetsNoAttributeAgain) {
  StartByteBrewAndFill();
  ServiceLog::Current().Clear();
  ABTestStates::Instance()->InitABFromByteBrew();
  // The first fill also blocks the other source, so values from the two services never mix within
  // a run.
  ABTestStates::Instance()->InitABFromGameAnalytics();
  EXPECT_TRUE(ServiceLog::Current().Records().empty());
  EXPECT_EQ(Values(*ABTestStates::Instance()), (std::vector<std::string>{"90", "B", "90", "fallback"}));
}

TEST_F(ABTestStatesTest, WhenTheRemoteConfigurationIsLateTheFallbacksStayForTheRun) {
  // A delay of 100 s puts the configuration far beyond the time limit, so the fill finds nothing
  // and the fallbacks stay, including the second adInterval's 5.
  ServiceSettings::Current().primaryAnalytics.remoteConfigDelay = 100;
  StartByteBrewAndFill();
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "RemoteConfig 初期化タイムアウト！"));
  const ABTestStates& states = *ABTestStates::Instance();
  EXPECT_EQ(Values(states), (std::vector<std::string>{"120", "A", "5", "fallback"}));
  // The configuration does become ready in the end, but by then the fill has been done and must
  // not be repeated, or values would change in the middle of a run.
  Step(FramesFor(100));
  ASSERT_TRUE(ByteBrewProvider::Service().IsRemoteConfigReady());
  EXPECT_EQ(states.GetABValue("adInterval"), "120") << "filled once, at start-up";
}

TEST_F(ABTestStatesTest, TheAlternativeSourceFillsFromGameAnalyticsIntoItsFirstDimension) {
  GameAnalyticsVS::InternalInitialize();
  Task<> ready = GameAnalyticsVS::WaitForRemoteConfigReady({});
  Step(FramesFor(kRemoteConfigDelay));
  ASSERT_EQ(ready.Status(), TaskStatus::Succeeded);
  ServiceLog::Current().Clear();
  ABTestStates::Instance()->InitABFromGameAnalytics();
  EXPECT_EQ(Values(*ABTestStates::Instance()), (std::vector<std::string>{"60", "A", "60", "fallback"}));
  // This source sends one record instead of an attribute per value: the text starts with
  // "customDimension" and adds "_key:value" for each entry, in asset order and with repeats.
  EXPECT_EQ(Records(), Parse({R"({"service": "SecondaryAnalytics", "call": "SetCustomDimension", "slot": 1,
      "value": "customDimension_adInterval:60_shopVariant:A_adInterval:60_notInConfig:fallback"})"}))
      << Dump(Records());
}

TEST_F(ABTestStatesTest, AMissingAssetLeavesInstanceEmptyAndSaysSo) {
  // The file is removed before the first call to Instance, since an asset already loaded would
  // simply be returned again.
  fs::remove(engine().options().contentRoot / "resources" / "New AB Test States.json");
  EXPECT_EQ(ABTestStates::Instance(), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "New AB Test States"));
}

}  // namespace
}  // namespace services_test

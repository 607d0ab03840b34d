// The facade: what each call records for both providers, world level codes, and the ad kind of
// revenue reports.
#include <gtest/gtest.h>

#include <functional>

#include "ServicesFixture.h"
#include "services/AnalyticsHub.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsVS.h"

namespace services_test {
namespace {

using ProgressType = AnalyticsHub::ProgressType;
using SendType = AnalyticsHub::SendType;
using AdRewardType = AnalyticsHub::AdRewardType;

// Starts both services directly, without the InitAsync of either provider, so the tests need no
// frames to pass before they send events. The keys are made-up texts that no expectation reads.
class AnalyticsHubTest : public ServicesFixture {
 protected:
  AnalyticsHubTest() {
    ByteBrewProvider::Service().Initialize("bytebrew-key-0001", "bytebrew-secret-0002");
    GameAnalyticsVS::Service().Initialize("game-key-0003", "secret-key-0004");
    // The Initialize calls leave records of their own. They are dropped here because the tests
    // compare or count the whole log, and two extra records would fail them.
    ServiceLog::Current().Clear();
  }
};

// Each row makes one facade call and compares everything both services recorded, in order. The
// SecondaryAnalytics record comes first and the PrimaryAnalytics one second, so swapping the two
// sends inside the facade fails every row.
TEST_F(AnalyticsHubTest, EachCallSendsItsFixedFormToGameAnalyticsThenByteBrew) {
  struct Case {
    const char* name;
    // Held as a function so that the call runs inside the loop, after the log is cleared, and not
    // while the table is being built.
    std::function<void()> call;
    // JSON texts in the order of recording. Parse turns them into values, so spacing and line
    // breaks in the texts do not matter.
    std::vector<const char*> expected;
  };
  // The two forms differ on purpose. Numbers go to ByteBrew as text ("12") but to a design event
  // as a number (12.0), and revenue appears only in the ByteBrew record. The value 7 has no
  // enumerator: ByteBrew gets the text "7", while the other service gets "Undefined" and marks the
  // record rejected. Empty network and placement become "unknown" for both. A design id is split
  // at its colon, so "Tutorial:Finish" gives the parts "Tutorial" and "Finish", and the second
  // argument names the ByteBrew event.
  const Case cases[] = {
      {"queen level of the second world",
       [] { AnalyticsHub::ProgressionEvent(ProgressType::Complete, SendType::QueenLevel, 1005); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Complete",
            "progression1": "QueenLevel", "progression2": "1005"})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "ProgressionEvent",
            "parameters": {"Progress": "Complete", "QueenLevel": "1005"}})"}},
      {"start of an unlock step", [] { AnalyticsHub::ProgressionEvent(ProgressType::Start, SendType::UnlockStep, 3); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Start",
            "progression1": "UnlockStep", "progression2": "3"})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "ProgressionEvent",
            "parameters": {"Progress": "Start", "UnlockStep": "3"}})"}},
      {"failed wave with a negative level",
       [] { AnalyticsHub::ProgressionEvent(ProgressType::Fail, SendType::WaveLevel, -1); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Fail",
            "progression1": "WaveLevel", "progression2": "-1"})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "ProgressionEvent",
            "parameters": {"Progress": "Fail", "WaveLevel": "-1"}})"}},
      {"progress type outside the enumeration",
       [] { AnalyticsHub::ProgressionEvent(static_cast<ProgressType>(7), SendType::AllAntCount, 0); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Undefined",
            "progression1": "AllAntCount", "progression2": "0", "rejected": "the progression status is undefined"})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "ProgressionEvent",
            "parameters": {"Progress": "7", "AllAntCount": "0"}})"}},
      {"speed-up reward", [] { AnalyticsHub::RewardEvent(AdRewardType::RewardTimeScale, 0); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackDesignEvent", "eventId": "RewardEvent:RewardTimeScale",
            "parts": ["RewardEvent", "RewardTimeScale"], "value": 0.0})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "RewardEvent",
            "parameters": {"RewardType": "RewardTimeScale", "value": "0"}})"}},
      {"gem reward with a level", [] { AnalyticsHub::RewardEvent(AdRewardType::RewardGemGet, 12); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackDesignEvent", "eventId": "RewardEvent:RewardGemGet",
            "parts": ["RewardEvent", "RewardGemGet"], "value": 12.0})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "RewardEvent",
            "parameters": {"RewardType": "RewardGemGet", "value": "12"}})"}},
      {"interstitial without network or placement",
       [] { AnalyticsHub::AdInterDisplay({"", "", 0.004, "INTER", "inter-main"}); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackAdEvent", "action": "Show", "adType": "Interstitial",
            "network": "unknown", "placement": "unknown"})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "AdInterDisplay",
            "parameters": {"AdType": "Interstitial", "NetworkName": "unknown", "Placement": "unknown",
                           "Revenue": "0.004"}})"}},
      {"rewarded ad", [] { AnalyticsHub::AdRewardDisplay({"LocalNetwork", "RewardGemGet", 0.012, "REWARDED", "rw"}); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackAdEvent", "action": "Show", "adType": "RewardedVideo",
            "network": "LocalNetwork", "placement": "RewardGemGet"})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "AdRewardDisplay",
            "parameters": {"AdType": "Reward", "NetworkName": "LocalNetwork", "Placement": "RewardGemGet",
                           "Revenue": "0.012"}})"}},
      {"design event", [] { AnalyticsHub::DesignEvent("Tutorial:Finish", "TutorialFinish"); },
       {R"({"service": "SecondaryAnalytics", "call": "TrackDesignEvent", "eventId": "Tutorial:Finish",
            "parts": ["Tutorial", "Finish"]})",
        R"({"service": "PrimaryAnalytics", "call": "TrackCustomEvent", "name": "TutorialFinish",
            "parameters": {"value": "Tutorial:Finish"}})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second row would find four records, its own two behind those of the first
    // row.
    ServiceLog::Current().Clear();
    c.call();
    const auto expected = Parse(c.expected);
    // Comparing whole lists also catches an additional record or a missing one. The dumps are
    // printed only when the comparison fails.
    EXPECT_EQ(Records(), expected) << "recorded:\n" << Dump(Records()) << "expected:\n" << Dump(expected);
  }
}

// The code is worldIndex * 1000 + level: level 12 of world 4 gives 4 * 1000 + 12 = 4012, and world
// 0 leaves the level as it is. By the same sum, level 1000 of world 2 would share the code 3000
// with level 0 of world 3, so codes stay distinct only for levels up to 999, the largest one in
// the table.
TEST_F(AnalyticsHubTest, LevelCodesOfAWorldStartAtItsIndexTimesAThousand) {
  struct Case {
    int level;
    int worldIndex;
    int code;
  };
  const Case cases[] = {{5, 0, 5}, {0, 1, 1000}, {5, 1, 1005}, {999, 2, 2999}, {12, 4, 4012}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " of world " << c.worldIndex);
    EXPECT_EQ(AnalyticsHub::WorldLevel(c.level, c.worldIndex), c.code);
  }
  // Sends a computed code through the facade to show that it arrives unchanged: 4 * 1000 + 3 =
  // 4003.
  AnalyticsHub::ProgressionEvent(ProgressType::Complete, SendType::UnlockStep, AnalyticsHub::WorldLevel(3, 4));
  // The fixture emptied the log, so the last custom event is the one just sent. Its parameter is
  // keyed by the name of the send type, and the code is text, not a number.
  EXPECT_EQ(ServiceLog::Current().Find(kByteBrewLog, "TrackCustomEvent").back()["parameters"]["UnlockStep"], "4003");
}

// The format label is matched as a whole: "REWARDED_INTERSTITIAL" counts as rewarded although it
// also contains the word for the other kind. A label without a kind of its own, such as "NATIVE"
// or the empty one, falls back to Interstitial.
TEST_F(AnalyticsHubTest, RevenueGoesToByteBrewAsAnAdEventOfTheKindItsFormatNames) {
  struct Case {
    const char* format;
    const char* recorded;
  };
  const Case cases[] = {{"INTER", "Interstitial"},   {"INTERSTITIAL", "Interstitial"},
                        {"REWARDED", "Rewarded"},    {"REWARDED_INTERSTITIAL", "Rewarded"},
                        {"BANNER", "Banner"},        {"NATIVE", "Interstitial"},
                        {"", "Interstitial"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ServiceLog::Current().Clear();
    // Calls the provider itself, not the facade. The braces hold network, placement, revenue,
    // format label and ad unit, in that order.
    ByteBrewProvider::TrackAdRevenue({"LocalNetwork", "RewardGemGet", 0.012, c.format, "unit-1"});
    const auto records = Records();
    // Stops the test before records[0] is read from an empty list. A count of one also shows that
    // the other service hears nothing of this report.
    ASSERT_EQ(records.size(), 1u) << Dump(records);
    EXPECT_EQ(records[0]["service"], kByteBrewLog);
    EXPECT_EQ(records[0]["call"], "TrackAdRevenue");
    EXPECT_EQ(records[0]["format"], c.recorded);
  }
}

// A report without a placement keeps the key with an empty text, whereas the ad display events
// write "unknown" there.
TEST_F(AnalyticsHubTest, RevenueReportCarriesProviderUnitAmountAndPlacementOnlyWhenGiven) {
  ByteBrewProvider::TrackAdRevenue({"LocalNetwork", "", 0.004, "INTER", "inter-main"});
  // An ad as the mediation service reports it goes through its format label.
  engine::services::AdInfo shown{"rewarded-main", engine::services::AdFormat::Rewarded, "OtherNetwork",
                                 "RewardTimeScale", 0.02, engine::services::RevenuePrecision::Exact, "c-9"};
  // The conversion keeps unit, format, network, placement and revenue. The exact precision and the
  // creative id "c-9" do not come through: the record below has "undefined" and an empty text for
  // them.
  ByteBrewProvider::TrackAdRevenue(AdInformation::From(shown));
  EXPECT_EQ(Records(), Parse({R"({"service": "PrimaryAnalytics", "call": "TrackAdRevenue", "adUnitId": "inter-main",
                                  "format": "Interstitial", "networkName": "LocalNetwork", "placement": "",
                                  "revenue": 0.004, "revenuePrecision": "undefined", "creativeId": ""})",
                              R"({"service": "PrimaryAnalytics", "call": "TrackAdRevenue", "adUnitId": "rewarded-main",
                                  "format": "Rewarded", "networkName": "OtherNetwork", "placement": "RewardTimeScale",
                                  "revenue": 0.02, "revenuePrecision": "undefined", "creativeId": ""})"}))
      << Dump(Records());
}

}  // namespace
}  // namespace services_test

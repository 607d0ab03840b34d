// The attribution and store-review stand-ins: what they record, what they refuse, when they answer.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalStoreReview.h"
#include "engine/testing/EngineFixture.h"

namespace engine::services {
namespace {

// Kept in one constant because the leak check searches every record and log line for this exact
// text.
constexpr const char* kToken = "attribution-app-token-7x3q";

// Collects the service's own log lines in addition to what ServiceLog records, so tests can check
// both outputs.
class AttributionTest : public testing::EngineFixture {
 protected:
  // Builds a complete, valid configuration. The sink captures this fixture, which is fine because
  // each LocalAttribution is local to a test body and is destroyed before the fixture.
  AttributionConfig Config(AttributionLogLevel level = AttributionLogLevel::Verbose) {
    AttributionConfig config;
    config.appToken = kToken;
    config.environment = AttributionEnvironment::Sandbox;
    config.logLevel = level;
    config.externalDeviceId = "device-42";
    config.sendInBackground = true;
    config.logSink = [this](const std::string& line) { sunk.push_back(line); };
    return config;
  }
  // Newest record of that call. It must have been recorded at least once, since back() on an empty
  // result is undefined.
  static ServiceJson Last(const std::string& call) {
    return ServiceLog::Current().Find(LocalAttribution::kServiceName, call).back();
  }

  // Filled by the sink while frames are stepped; a test that starts several services has to clear
  // it between them.
  std::vector<std::string> sunk;
};

// Sends one of each call, plus a second event without revenue, and then checks the fields recorded
// for them.
TEST_F(AttributionTest, StartEventsAndSharingAreRecordedWithTheTokenMasked) {
  LocalAttribution attribution;
  attribution.Start(Config());
  attribution.TrackEvent({"ev01ab", {{"level", "4"}, {"mode", "hard"}}, Revenue{0.99, "EUR"}});
  attribution.TrackEvent({"ev02cd", {}, std::nullopt});
  // Options are grouped by partner and then by key, which is how the record nests them below.
  attribution.TrackThirdPartySharing(ThirdPartySharing{false, {}}
                                         .AddGranularOption("PartnerA", "install", "false")
                                         .AddGranularOption("PartnerB", "events", "true"));
  // Merges the mediation source with the ad's details. The ad carries a bare amount, 0.012, and
  // the record is expected to state it in USD.
  attribution.TrackAdRevenue(AttributionAdRevenue::From(
      "mediation", {"rewarded-main", AdFormat::Rewarded, "LocalNetwork", "Revive", 0.012, {}, "c-1"}));

  const auto start = Last("Start");
  EXPECT_EQ(start["appToken"], "**********************7x3q");
  EXPECT_EQ(start["environment"], "Sandbox");
  EXPECT_EQ(start["logLevel"], "Verbose");
  EXPECT_EQ(start["externalDeviceId"], "device-42");
  EXPECT_EQ(start["sendInBackground"], true);
  const auto events = ServiceLog::Current().Find(LocalAttribution::kServiceName, "TrackEvent");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["token"], "ev01ab");
  EXPECT_EQ(events[0]["callbackParameters"]["mode"], "hard");
  EXPECT_EQ(events[0]["revenue"]["currency"], "EUR");
  // An event without revenue leaves the key out altogether instead of recording a zero amount.
  EXPECT_FALSE(events[1].contains("revenue"));
  const auto sharing = Last("TrackThirdPartySharing");
  EXPECT_EQ(sharing["enabled"], false);
  EXPECT_EQ(sharing["granularOptions"]["PartnerA"]["install"], "false");
  EXPECT_EQ(sharing["granularOptions"]["PartnerB"]["events"], "true");
  EXPECT_EQ(attribution.ThirdPartySharingEnabled(), false);
  const auto revenue = Last("TrackAdRevenue");
  EXPECT_EQ(revenue["revenue"]["amount"], 0.012);
  EXPECT_EQ(revenue["revenue"]["currency"], "USD");
  EXPECT_EQ(revenue["placement"], "Revive");

  // The token never appears in the clear, not in the record and not in the service's own lines.
  Step();
  // The lines arrive only with the Step() above. This has to be an ASSERT: an empty list would
  // make the search below prove nothing, and sunk[0] would be read out of bounds.
  ASSERT_FALSE(sunk.empty());
  for (const auto& line : ServiceLog::Current().Records()) EXPECT_EQ(line.dump().find(kToken), std::string::npos);
  for (const auto& line : sunk) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  // The first line does mention the token, but only in its masked form.
  EXPECT_NE(sunk[0].find("*7x3q"), std::string::npos) << sunk[0];
}

// Each level lets through its own lines and the more severe ones, so the same two calls yield 4,
// 3, 1 or 0 lines.
TEST_F(AttributionTest, LogLinesReachTheSinkOnTheFrameLoopAtTheConfiguredLevel) {
  struct Case {
    AttributionLogLevel level;
    std::size_t lines;
  };
  // Start (info), sandbox warning, event (info), its parameters (verbose).
  const Case cases[] = {{AttributionLogLevel::Verbose, 4},
                        {AttributionLogLevel::Info, 3},
                        {AttributionLogLevel::Warn, 1},
                        {AttributionLogLevel::Suppress, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.level));
    // The fixture's list outlives each pass, so lines from the previous level would otherwise be
    // counted again.
    sunk.clear();
    // A new instance per level, because a second Start on the same one is ignored and would not
    // apply the new level.
    LocalAttribution attribution;
    attribution.Start(Config(c.level));
    attribution.TrackEvent({"ev01ab", {{"k", "v"}}, std::nullopt});
    EXPECT_TRUE(sunk.empty()) << "log lines arrive on the frame loop, not inside the call";
    Step();
    EXPECT_EQ(sunk.size(), c.lines);
  }
}

// Two different marks are checked: "ignored" for a call made at the wrong time, "rejected" for one
// whose contents are invalid.
TEST_F(AttributionTest, WhatARealServiceRefusesIsMarked) {
  LocalAttribution attribution;
  attribution.TrackEvent({"ev01ab", {}, std::nullopt});
  EXPECT_EQ(Last("TrackEvent")["ignored"], "not started");
  attribution.TrackThirdPartySharing(ThirdPartySharing{true, {}});
  EXPECT_FALSE(Last("TrackThirdPartySharing").contains("ignored")) << "sharing choices apply before start";
  attribution.Start(Config());
  // The repeated call is still recorded, and Last picks that second record, the one carrying the
  // mark.
  attribution.Start(Config());
  EXPECT_EQ(Last("Start")["ignored"], "already started");

  struct Case {
    const char* name;
    AttributionEvent event;
  };
  // The service is started by now, so a refusal can only come from the event's contents. "EUR"
  // passes in the first test while "usd" fails here, so the currency's case matters.
  const Case cases[] = {
      {"no token", {"", {}, std::nullopt}},
      {"lower-case currency", {"ev01ab", {}, Revenue{1.0, "usd"}}},
      {"no currency", {"ev01ab", {}, Revenue{1.0, ""}}},
      {"negative amount", {"ev01ab", {}, Revenue{-1.0, "USD"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attribution.TrackEvent(c.event);
    EXPECT_TRUE(Last("TrackEvent").contains("rejected")) << Last("TrackEvent").dump();
  }
  // Named first: GCC 12 at -O2 takes the nested braces of a temporary for an uninitialised string.
  AttributionAdRevenue noSource;
  // Amount and currency are of the kind accepted elsewhere, so the rejection cannot be blamed on
  // the revenue.
  noSource.revenue = Revenue{0.01, "USD"};
  noSource.network = "n";
  noSource.adUnitId = "u";
  noSource.placement = "p";
  attribution.TrackAdRevenue(noSource);
  EXPECT_TRUE(Last("TrackAdRevenue").contains("rejected"));
}

// ---- store review -------------------------------------------------------------------------------

class StoreReviewTest : public testing::EngineFixture {
 protected:
  // Whole frames needed to cover the time, rounded up; the small subtraction stops rounding noise
  // from adding one. With a frame of 1/60 s, 0.5 s gives 30.
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-6)); }
};

TEST_F(StoreReviewTest, AnswersAfterTheLatencyShownOrNotPerSetting) {
  // "shows" is the setting handed to the service, "shown" the answer expected from it.
  struct Case {
    const char* name;
    bool supported;
    bool shows;
    const char* applicationId;
    bool shown;
  };
  // Only the first row meets all the conditions; each of the others takes away exactly one of
  // them.
  const Case cases[] = {
      {"shown", true, true, "local.antcolony", true},
      {"platform declines", true, false, "local.antcolony", false},
      {"unsupported", false, true, "local.antcolony", false},
      {"no application id", true, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreReviewSettings settings;
    settings.supported = c.supported;
    settings.shows = c.shows;
    settings.latency = 0.5;
    LocalStoreReview review(settings);
    review.Initialize(c.applicationId);
    EXPECT_EQ(review.IsSupported(), c.supported);
    std::optional<bool> answer;
    review.RequestReview([&](bool shown) { answer = shown; });
    // With support, nothing may arrive until the last frame of the latency. An unsupported
    // platform has no latency to wait out, so its answer is due on the very next frame.
    if (c.supported) {
      Step(FramesFor(settings.latency) - 1);
      EXPECT_FALSE(answer);
    }
    Step();
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, c.shown);
    const auto finished = ServiceLog::Current().Find(LocalStoreReview::kServiceName, "ReviewFinished").back();
    EXPECT_EQ(finished["shown"], c.shown);
    // A reason is recorded exactly when the prompt was not shown.
    EXPECT_EQ(finished.contains("reason"), !c.shown);
  }
}

// With a limit of two, the third request is answered with false instead of being left without an
// answer.
TEST_F(StoreReviewTest, ThePromptIsLimitedPerRun) {
  StoreReviewSettings settings;
  settings.maxShows = 2;
  LocalStoreReview review(settings);
  review.Initialize("local.antcolony");
  std::vector<bool> answers;
  // All three requests are made before any frame runs, so the limit has to hold for overlapping
  // requests too, and the answers must come back in the order asked.
  for (int i = 0; i < 3; ++i) review.RequestReview([&](bool shown) { answers.push_back(shown); });
  Step(FramesFor(settings.latency));
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
  // The refused request does not add to the count, though the log below still holds all three
  // requests.
  EXPECT_EQ(review.ShownCount(), 2);
  EXPECT_EQ(ServiceLog::Current().Find(LocalStoreReview::kServiceName, "RequestReview").size(), 3u);
}

}  // namespace
}  // namespace engine::services

// The header-bidding stand-in: bids and errors after the configured latency, and a response
// handed on to the mediation layer untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/services/LocalAdMediation.h"
#include "engine/services/LocalHeaderBidding.h"
#include "engine/testing/EngineFixture.h"

namespace engine::services {
namespace {

// Fixture for the bidding tests. The settings set here are the defaults that each test passes on
// or alters, and Keep() gathers the answer.
class HeaderBiddingTest : public testing::EngineFixture {
 protected:
  HeaderBiddingTest() {
    settings.latency = 0.4;
    settings.pricePoint = 1.75;
    settings.keyValues = {{"deal", "spring"}};
  }
  // Rounds a time up to whole frames. Taking off 1e-6 stops floating-point noise from adding a
  // frame: a quotient of 24.0000001 still gives 24, not 25.
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-6)); }

  // The callback writes into the fixture, so result stays empty until an answer comes. That lets a
  // test tell "no answer yet" from "answered with an error".
  BidCallback Keep() {
    return [this](const BidResult& r) { result = r; };
  }

  HeaderBiddingSettings settings;
  std::optional<BidResult> result;
};

TEST_F(HeaderBiddingTest, ABannerBidArrivesAfterTheLatencyWithPriceAndKeyValues) {
  LocalHeaderBidding bidding(settings);
  bidding.Initialize("bidding-app-key-4321", true);
  bidding.RequestBannerBid({320, 50, "slot-banner"}, Keep());
  // Stops one frame short of the latency; the single Step() below is the frame on which the bid is
  // due.
  Step(FramesFor(settings.latency) - 1);
  EXPECT_FALSE(result) << "answered before the network could have";
  Step();
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->Succeeded());
  EXPECT_EQ(result->response->slotId, "slot-banner");
  EXPECT_DOUBLE_EQ(result->response->pricePoint, 1.75);
  EXPECT_EQ(result->response->keyValues.at("deal"), "spring");
  EXPECT_EQ(result->response->keyValues.at("bidPrice"), "1.75");
  EXPECT_EQ(result->response->keyValues.at("bidTest"), "1");

  const auto& log = ServiceLog::Current();
  EXPECT_EQ(log.Names(LocalHeaderBidding::kServiceName),
            (std::vector<std::string>{"Initialize", "RequestBannerBid", "BannerBidReceived"}));
  // The key has 20 characters: 16 are masked and the last four stay readable.
  EXPECT_EQ(log.Find(LocalHeaderBidding::kServiceName, "Initialize")[0]["appKey"], "****************4321");
  const auto request = log.Find(LocalHeaderBidding::kServiceName, "RequestBannerBid")[0];
  const auto answer = log.Find(LocalHeaderBidding::kServiceName, "BannerBidReceived")[0];
  EXPECT_EQ(request["width"], 320);
  EXPECT_EQ(request["height"], 50);
  // The shared requestId is what ties an answer in the log to its request.
  EXPECT_EQ(answer["requestId"], request["requestId"]);
  EXPECT_EQ(answer["pricePoint"], 1.75);
}

TEST_F(HeaderBiddingTest, ErrorsAnswerWithCodeAndMessage) {
  struct Case {
    const char* name;
    bool initialise;
    double bidRate;
    std::string slot;
    int code;
    // Seconds until the answer; 0 means it is expected by the next frame, without the latency.
    double answersAfter;
  };
  const Case cases[] = {
      {"no bid", true, 0.0, "slot-video", 204, 0.4},
      {"not initialised", false, 1.0, "slot-video", BidErrorCode::NotInitialised, 0},
      {"no slot", true, 1.0, "", BidErrorCode::InvalidRequest, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, the answer of the previous row would satisfy the checks of this one.
    result.reset();
    settings.bidRate = c.bidRate;
    settings.errorMessage = "Nobody bid";
    LocalHeaderBidding bidding(settings);
    if (c.initialise) bidding.Initialize("bidding-app-key-4321", false);
    bidding.RequestVideoBid({c.slot}, Keep());
    // Rows with 0 must skip this: FramesFor(0) - 1 would be -1 frames.
    if (c.answersAfter > 0) {
      Step(FramesFor(c.answersAfter) - 1);
      EXPECT_FALSE(result);
    }
    Step();
    ASSERT_TRUE(result);
    ASSERT_FALSE(result->Succeeded());
    EXPECT_EQ(result->error->code, c.code);
    EXPECT_FALSE(result->error->message.empty());
    // The log keeps the records of earlier rows too, so the last name is the one that belongs to
    // this row.
    EXPECT_EQ(ServiceLog::Current().Names(LocalHeaderBidding::kServiceName).back(), "VideoBidFailed");
  }
}

TEST_F(HeaderBiddingTest, TheResponseReachesTheMediationLayerAsALocalParameter) {
  LocalHeaderBidding bidding(settings);
  LocalAdMediation mediation;
  bidding.Initialize("bidding-app-key-4321", false);
  bidding.RequestVideoBid({"slot-video"}, [&](const BidResult& r) {
    // Response and error are pointers to different types, so both arms are converted to the shared
    // base pointer to give the conditional one type.
    mediation.SetRewardedLocalParameter("rewarded-main", "bid", r.Succeeded()
                                                                    ? std::shared_ptr<const OpaquePayload>(r.response)
                                                                    : std::shared_ptr<const OpaquePayload>(r.error));
  });
  Step(FramesFor(settings.latency));
  const auto set = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "SetRewardedLocalParameter");
  // Has to be an ASSERT: the lines below index set[0], which an empty result would not have.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0]["value"]["type"], "BidResponse");
  EXPECT_EQ(set[0]["value"]["keyValues"]["bidSlot"], "slot-video");
}

}  // namespace
}  // namespace engine::services

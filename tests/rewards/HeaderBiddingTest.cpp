// Header bidding before the first loads: the three requests and their sizes, each answer handed
// to its unit, and the wait, which ends with the last answer in any order or after its time limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>

#include "AdsFixture.h"
#include "engine/services/LocalHeaderBidding.h"
#include "rewards/AdsAmazonPublisherServicesModule.h"

namespace rewards_test {
namespace {

using engine::services::BidCallback;
using engine::services::BidResult;
using Module = AdsAmazonPublisherServicesModule;

// Holds every request's answer until the test gives it.
class HeldBidding final : public engine::services::HeaderBidding {
 public:
  // Keeps the key so that tests can see which app id the module passed.
  void Initialize(const std::string& key, bool) override { appKey = key; }
  // Reports itself ready from the beginning, so start-up never waits on the bidding service
  // itself, only on its answers.
  bool IsInitialised() const override { return true; }
  void SetTestMode(bool) override {}
  // Both kinds of request append to the same two lists, so an index names the same request in
  // `slots` and in `pending`.
  void RequestBannerBid(const engine::services::BannerBidRequest& request, BidCallback done) override {
    slots.push_back(request.slotId);
    pending.push_back(std::move(done));
  }
  void RequestVideoBid(const engine::services::VideoBidRequest& request, BidCallback done) override {
    slots.push_back(request.slotId);
    pending.push_back(std::move(done));
  }
  // Answers request `index` (0 banner, 1 interstitial, 2 rewarded).
  void Answer(std::size_t index, bool bid) {
    // One of response and error is set and the other left empty, which is how the module tells a
    // bid from a failure.
    BidResult result;
    if (bid) {
      result.response = std::make_shared<engine::services::BidResponse>();
    } else {
      result.error = std::make_shared<engine::services::BidError>();
    }
    // `at` throws if the request was never made. The callback stays in the list, so the indices of
    // the other requests do not shift.
    pending.at(index)(result);
  }

  // A starting value that differs from an empty key, so a test can tell Initialize("") from no
  // call at all.
  std::string appKey = "unset";
  std::vector<std::string> slots;
  std::vector<BidCallback> pending;
};

class HeaderBiddingTest : public AdsFixture {
 protected:
  // Writes the bid settings after the engine is up but before StartUp() refers to them, which lets
  // a test overwrite the file in between.
  explicit HeaderBiddingTest(const std::string& adsJson = kDefaultAds) : AdsFixture(adsJson) {
    WriteBidSettings(R"({"asset": "AdsAmazonPublisherServicesSettingsAsset", "fields": {"Android": {
        "AppId": "app-1", "BannerSlotId": "slot-b", "InterstitialSlotId": "slot-i", "RewardedSlotId": "slot-r"}}})");
  }

  void WriteBidSettings(const std::string& json) {
    std::ofstream(engine().options().contentRoot / "resources" / "Bids.json") << json;
  }

  HeldBidding& Held() {
    // Services owns the object and the reference merely borrows it. Call this before StartUp(),
    // whose requests must reach it.
    return static_cast<HeldBidding&>(engine::services::Services::Install(std::make_unique<HeldBidding>()));
  }

  // The start-up's order: bids, then the first loads.
  void StartUp() {
    // Needs Started() first, because `ads` is handed to the task below.
    module = engine::GameObject::Create("APS")->AddComponent<Module>();
    module->settings = engine::ResourceRef<AdsAmazonPublisherServicesSettingsAsset>("Bids");
    module->adsManager = engine::ResourceRef<AdsManager>("AdsManager");
    // The lambda takes its pointers as parameters and captures nothing. Parameters are copied into
    // the coroutine's frame, while captures would live in the temporary lambda, which is gone
    // after this statement although the task is still waiting.
    engine::Forget(
        [](Module* m, AdsManager* a, bool* finished) -> engine::Task<> {
          co_await m->InitializeAsync({});
          *finished = true;
          // Runs after the wait, so the bids are already attached to their units when the first
          // loads go out.
          a->LoadAds();
        }(module, ads, &done),
        "start-up");
  }

  // One "unit=key" string for each logged call, in call order, so a comparison checks the unit,
  // the key and the number of calls at once.
  static std::vector<std::string> ParameterKeys(const char* call) {
    std::vector<std::string> keys;
    for (const ServiceJson& record : ServiceLog::Current().Find(LocalAdMediation::kServiceName, call)) {
      keys.push_back(record["adUnitId"].get<std::string>() + "=" + record["key"].get<std::string>());
    }
    return keys;
  }

  Module* module = nullptr;
  bool done = false;
};

TEST_F(HeaderBiddingTest, TheBannerBidAsksForTheSizeOfTheDevice) {
  for (bool tablet : {false, true}) {
    settings.isTablet = tablet;
    Started();
    ServiceLog::Current().Clear();
    StartUp();
    const auto banner = ServiceLog::Current().Find(engine::services::LocalHeaderBidding::kServiceName, "RequestBannerBid");
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0]["width"], tablet ? 728 : 320);
    EXPECT_EQ(banner[0]["height"], tablet ? 90 : 50);
    const auto videos = ServiceLog::Current().Find(engine::services::LocalHeaderBidding::kServiceName, "RequestVideoBid");
    // Interstitial and rewarded. The size checked here is the same on both devices, unlike the
    // banner's.
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0]["width"], 320);
    EXPECT_EQ(videos[0]["height"], 480);
  }
}

// The order the three answers arrive in; the odd one out is an error.
struct AnswerOrder {
  // Request indices in the order they are answered. errorRequest is a request index too, not a
  // position: {1, 2, 0} with error 2 answers interstitial, then rewarded with an error, then
  // banner.
  std::size_t order[3];
  std::size_t errorRequest;
};
void PrintTo(const AnswerOrder& o, std::ostream* os) {
  *os << o.order[0] << o.order[1] << o.order[2] << " error " << o.errorRequest;
}

class AnswerOrderTest : public HeaderBiddingTest, public ::testing::WithParamInterface<AnswerOrder> {};

TEST_P(AnswerOrderTest, BidsReachTheirUnitsBeforeTheFirstLoads) {
  const AnswerOrder& o = GetParam();
  Started();
  HeldBidding& bidding = Held();
  ServiceLog::Current().Clear();
  StartUp();
  EXPECT_EQ(bidding.appKey, "app-1");
  // Checked before a frame is stepped: the three requests go out together, without waiting for one
  // another.
  EXPECT_EQ(bidding.slots, (std::vector<std::string>{"slot-b", "slot-i", "slot-r"}));
  for (int i = 0; i < 3; ++i) {
    // Gives a wait that ends too early several frames to show itself before the next answer.
    Step(3);
    EXPECT_FALSE(done) << "after " << i << " answers";
    EXPECT_EQ(AdCalls("LoadRewarded") + AdCalls("LoadInterstitial"), 0u);
    bidding.Answer(o.order[i], o.order[i] != o.errorRequest);
  }
  Step(2);
  EXPECT_TRUE(done);
  const char* keys[3];
  // The failed request's unit gets the error under its own key, while the other two get their
  // responses.
  for (std::size_t r = 0; r < 3; ++r) keys[r] = r == o.errorRequest ? Module::AmazonAdErrorKey : Module::AmazonAdResponseKey;
  EXPECT_EQ(ParameterKeys("SetBannerLocalParameter"), std::vector<std::string>{std::string(kBanner) + "=" + keys[0]});
  EXPECT_EQ(ParameterKeys("SetInterstitialLocalParameter"), std::vector<std::string>{std::string(kInter) + "=" + keys[1]});
  EXPECT_EQ(ParameterKeys("SetRewardedLocalParameter"), std::vector<std::string>{std::string(kRewarded) + "=" + keys[2]});
  const auto firstLoad = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "LoadRewarded");
  ASSERT_FALSE(firstLoad.empty());
  // The load's own record must already carry the bid, which proves the order better than two
  // separate log entries would.
  EXPECT_TRUE(firstLoad[0]["localParameters"].contains(keys[2])) << firstLoad[0].dump();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "onFailedWithError"));
}

// The six possible orders of three answers, with each request failing in two of them.
INSTANTIATE_TEST_SUITE_P(Orders, AnswerOrderTest,
                         ::testing::Values(AnswerOrder{{0, 1, 2}, 2}, AnswerOrder{{0, 2, 1}, 0},
                                           AnswerOrder{{1, 0, 2}, 1}, AnswerOrder{{1, 2, 0}, 2},
                                           AnswerOrder{{2, 0, 1}, 0}, AnswerOrder{{2, 1, 0}, 1}));

TEST_F(HeaderBiddingTest, AnAnswerThatNeverComesEndsTheWaitAfterTenRealSecondsAsAnError) {
  Started();
  HeldBidding& bidding = Held();
  // Stops scaled time, so the limit has to run on real time to end the wait.
  engine::Time::SetTimeScale(0);
  ServiceLog::Current().Clear();
  StartUp();
  // Banner and rewarded are answered, which leaves the interstitial as the one request still open.
  bidding.Answer(0, true);
  bidding.Answer(2, true);
  // 9.5 s in, the wait must still hold. One more second makes 10.5 s, past the limit.
  StepSeconds(Module::kAnswerTimeoutSeconds - 0.5);
  EXPECT_FALSE(done);
  StepSeconds(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "[APS] Interstitial: no answer after 10 s"));
  EXPECT_EQ(ParameterKeys("SetInterstitialLocalParameter"),
            std::vector<std::string>{std::string(kInter) + "=" + Module::AmazonAdErrorKey});
  bidding.Answer(1, true);  // too late: it changes nothing
  EXPECT_EQ(ParameterKeys("SetInterstitialLocalParameter").size(), 1u);
}

TEST_F(HeaderBiddingTest, WithNoAndroidSettingsTheRequestsCarryNoIds) {
  // Replaces the file written by the constructor, this time with no Android section.
  WriteBidSettings(R"({"asset": "AdsAmazonPublisherServicesSettingsAsset", "fields": {}})");
  Started();
  HeldBidding& bidding = Held();
  StartUp();
  // Empty rather than "unset": Initialize is still called, just without an id.
  EXPECT_EQ(bidding.appKey, "");
  EXPECT_EQ(bidding.slots, (std::vector<std::string>{"", "", ""}));
}

class NoUnitListsTest : public HeaderBiddingTest {
 protected:
  // Names a banner unit but neither of the lists, so one request out of three can be made.
  NoUnitListsTest() : HeaderBiddingTest(R"({"asset": "AdsManager", "fields": {"bannerAdUnitID": "banner-a"}})") {}
};

TEST_F(NoUnitListsTest, SkipTheirRequestsWithAWarningAndTheStepStillEnds) {
  Started();
  HeldBidding& bidding = Held();
  StartUp();
  EXPECT_EQ(bidding.slots, (std::vector<std::string>{"slot-b"}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "[APS] Interstitial: the ad manager lists no interstitial unit"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "[APS] Rewarded: the ad manager lists no rewarded unit"));
  // A single answer ends the step, so the two skipped requests must not be counted among those
  // awaited.
  bidding.Answer(0, true);
  Step(2);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace rewards_test

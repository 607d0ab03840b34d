// The ad manager against the ad-mediation stand-in: loads and their back-off, the interstitial
// gate, and rewarded requests from a button with their callbacks in every order of the service's
// closing events.
#include <gtest/gtest.h>

#include <ostream>

#include "AdsFixture.h"
#include "engine/flow/Time.h"

namespace rewards_test {
namespace {

using engine::services::AdInfo;
using engine::services::RewardedEndOrder;

// The name under which custom events and ad revenue are looked up in the service log.
constexpr const char* kByteBrew = "PrimaryAnalytics";

// Counts since the last Clear() of the log, matching on the event's name because different events
// share the one call.
std::size_t CustomEvents(const char* name) {
  std::size_t count = 0;
  for (const ServiceJson& record : ServiceLog::Current().Find(kByteBrew, "TrackCustomEvent")) {
    if (record["name"] == name) ++count;
  }
  return count;
}

class AdsManagerTest : public AdsFixture {};

TEST(AdsRetryDelay, DoublesFromTwoSecondsUpToSixtyFour) {
  // The index is the number of failures: none gives 1 s, one gives 2 s, six gives 64 s, and from
  // there the delay stays capped.
  const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
  for (int failures = 0; failures < 9; ++failures) {
    EXPECT_EQ(AdsManager::RetryDelaySeconds(failures), expected[failures]) << failures << " failures";
  }
}

TEST_F(AdsManagerTest, FailedLoadsRetryAfterTwoFourEightAndASuccessResetsTheBackOff) {
  settings.loadErrorCode = 204;
  // With no load latency a failure follows its request almost at once, so the gaps measured below
  // are the back-off alone.
  settings.loadLatency = 0;
  Started();
  ServiceLog::Current().Clear();
  ads->LoadAd(kRewarded);
  std::vector<double> loadTimes;
  const double start = engine::Time::unscaledTime();
  auto watch = [&](double seconds) {
    for (int i = 0; i < FramesFor(seconds); ++i) {
      // Comparing the count around a single frame dates each load to the frame that asked for it.
      const std::size_t before = AdCalls("LoadRewarded");
      Step();
      if (AdCalls("LoadRewarded") > before) loadTimes.push_back(engine::Time::unscaledTime() - start);
    }
  };
  // Retries fall at about 2, 6 and 14 s. The fourth would come 16 s later, at about 30 s, so the
  // window holds exactly three.
  watch(15);
  ASSERT_EQ(loadTimes.size(), 3u);  // the retries after the 1st, 2nd and 3rd failure
  EXPECT_NEAR(loadTimes[0], 2 + kFrame, 2 * kFrame);
  EXPECT_NEAR(loadTimes[1] - loadTimes[0], 4 + kFrame, 2 * kFrame);
  EXPECT_NEAR(loadTimes[2] - loadTimes[1], 8 + kFrame, 2 * kFrame);
  EXPECT_EQ(ads->RetryAttemptAd(kRewarded), 4) << "the first load and three retries failed";

  // A success, then a failure: the next retry is 2 s away again.
  mediation->Settings().loadErrorCode = 0;
  // The fourth retry is due at about 30 s from the start, and this watch runs from 15 to 35 s, so
  // it sees that retry succeed.
  watch(20);
  EXPECT_TRUE(ads->IsAdReady(kRewarded));
  EXPECT_EQ(ads->RetryAttemptAd(kRewarded), 0);
  // Raised directly on the manager, with no real load behind it. The counter goes from 0 to 1, and
  // RetryDelaySeconds(1) is 2 s.
  ads->OnLoadFailedEvent(kRewarded, {204, "No fill", {}});
  EXPECT_EQ(ads->RetryAttemptAd(kRewarded), 1);
  EXPECT_TRUE(log().Contains("ロード失敗:code 204"));
}

TEST_F(AdsManagerTest, OneLoadInFlightPerUnitAndEachIdLoadsOnceAsItsFirstKind) {
  Started();
  ServiceLog::Current().Clear();
  ads->LoadAd(kRewarded);
  // No frame passes between the two calls, so the first load is still in flight and the second
  // must not reach the service.
  ads->LoadAd(kRewarded);
  EXPECT_EQ(AdCalls("LoadRewarded"), 1u);
  // True while a load is in flight, and false again once it has finished.
  EXPECT_TRUE(ads->BeginLoadAd(kRewarded));
  StepSeconds(settings.loadLatency + 0.1);
  EXPECT_FALSE(ads->BeginLoadAd(kRewarded));

  // "shared" stands in both lists. It must appear once in the ids and load as an interstitial,
  // which makes two interstitial loads and one rewarded load.
  ads->interstitialAdUnitIDs = {"shared", kInter};
  ads->rewardedAdUnitIDs = {"shared", kRewarded};
  EXPECT_EQ(ads->UnitIds(), (std::vector<std::string>{"shared", kInter, kRewarded, kBanner}));
  ServiceLog::Current().Clear();
  ads->LoadAds();
  EXPECT_EQ(AdCalls("LoadInterstitial"), 2u);
  EXPECT_EQ(AdCalls("LoadRewarded"), 1u) << "a loaded unit is not loading: it asks again (the service ignores it)";
  EXPECT_TRUE(ads->BeginLoadAd(kBanner)) << "the banner's flag stays set: no banner is created";
  EXPECT_EQ(ads->GetAdaptiveBannerHeight(), 0);
}

TEST_F(AdsManagerTest, TheInterstitialGateCountsFromTheLastFullScreenAdAndWrapsTheIndex) {
  Started();
  ads->LoadAds();
  StepSeconds(settings.loadLatency + 0.1);
  ServiceLog::Current().Clear();
  // Stamps the time by hand instead of playing a rewarded ad. The asset's interval is 15 s, so 10
  // s is too early and 5 s more opens the gate.
  ads->SetLastShowAdTime(engine::Time::realtimeSinceStartup());  // a rewarded grant just now
  StepSeconds(10);
  ads->ShowInterstitialAd(5);
  EXPECT_EQ(AdCalls("ShowInterstitial"), 0u) << "10 s after a grant";
  StepSeconds(5);
  // The index wraps round the list: 5 modulo 2 is 1, the second id.
  ads->ShowInterstitialAd(5);
  const auto shown = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "ShowInterstitial");
  ASSERT_EQ(shown.size(), 1u) << "15 s after a grant";
  EXPECT_EQ(shown[0]["adUnitId"], kInter2) << "index 5 of two ids";
  ads->ShowInterstitialAd(0);
  EXPECT_EQ(AdCalls("ShowInterstitial"), 1u) << "one at a time";

  StepSeconds(settings.interstitialPlayTime + 0.1);  // closed: the gate restarts from the close
  EXPECT_FALSE(ads->IsBeginShowAnyInterstitial());
  // The ad closed about 0.1 s before this step, so 14 s more makes about 14.1 s, still under 15.
  // The next 1.1 s brings it to about 15.2 s and the gate opens.
  StepSeconds(14);
  // A plain remainder in C++ would leave -1 negative, so this checks that a negative index wraps
  // to a valid one.
  ads->ShowInterstitialAd(-1);
  EXPECT_EQ(AdCalls("ShowInterstitial"), 1u);
  StepSeconds(1.1);
  ads->ShowInterstitialAd(-1);
  const auto again = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "ShowInterstitial");
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1]["adUnitId"], kInter2) << "-1 wraps to the last id";

  AdsManager::SetIsDontAds(true);
  // Long enough for the last ad to close and the interval to pass, which leaves the no-ads setting
  // as the reason for the refusal.
  StepSeconds(20);
  ads->ShowInterstitialAd(0);
  EXPECT_EQ(AdCalls("ShowInterstitial"), 2u) << "no ads";
}

class EmptyUnitListsTest : public AdsFixture {
 protected:
  // The zero interval keeps the time gate out of the way, so that the missing unit lists decide
  // the outcome.
  EmptyUnitListsTest() : AdsFixture(R"({"asset": "AdsManager", "fields": {"interval": 0}})") {}
};

TEST_F(EmptyUnitListsTest, MeanNotReadyInsteadOfDividingByZero) {
  Started();
  StepSeconds(1);
  ads->ShowInterstitialAd(3);
  EXPECT_EQ(AdCalls("ShowInterstitial"), 0u);
  Request();
  // A failed request still reports its end, after the failure, so a caller can rely on "end" to
  // undo what it did on "start".
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "fail", "end"}));
  EXPECT_TRUE(button->interactable);
}

TEST_F(AdsManagerTest, ARequestWhileTheUnitIsStillLoadingFailsAtOnceAndUncoversTheButton) {
  Started();
  ads->LoadAd(kRewarded);
  // Follows LoadAd without a frame between, well inside the 1 s load latency. The callbacks are
  // expected before the next frame as well.
  Request();
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "fail", "end"}));
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(cover->activeSelf());
}

TEST_F(AdsManagerTest, WithNoAdsARequestGrantsAtOnceWithoutACover) {
  Started();
  AdsManager::SetIsDontAds(true);
  ServiceLog::Current().Clear();
  Request();
  // Neither "start" nor "end" is heard, because no ad is shown. The reward event is tracked all
  // the same.
  EXPECT_EQ(heard, (std::vector<std::string>{"grant"}));
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_EQ(CustomEvents("RewardEvent"), 1u);
  EXPECT_EQ(AdCalls("ShowRewarded"), 0u);
}

// How the service ends a shown rewarded ad.
struct CloseCase {
  const char* name;
  // Matters when a reward arrives. In the row without one, the close is simply sent right away.
  bool rewardFirst;
  bool rewarded;  // the reward arrives at all
  int grants;
  int failures;
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class RewardedCloseTest : public AdsFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(RewardedCloseTest, GrantsOnceOrFailsOnceWhateverTheOrderOfRewardAndHidden) {
  const CloseCase& c = GetParam();
  settings.rewardedPlayTime = 1000;  // the test closes the ad itself
  StartedAndLoaded();
  int anyGrants = 0;
  ads->OnAnyGetReward.Add([&] { ++anyGrants; });
  ServiceLog::Current().Clear();
  Request();
  StepSeconds(0.1);
  ASSERT_EQ(AdCalls("ShowRewarded"), 1u);
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"})) << "covered, then uncovered on display";

  AdInfo ad;
  ad.adUnitId = kRewarded;
  ad.format = engine::services::AdFormat::Rewarded;
  auto reward = [&] { mediation->rewardedEvents.OnReceivedReward.Invoke(ad, {"Reward", 1}); };
  auto hidden = [&] { mediation->rewardedEvents.OnHidden.Invoke(ad); };
  if (c.rewardFirst) {
    if (c.rewarded) reward();
    hidden();
  } else {
    hidden();
    // A full frame separates the close from the late reward. The manager must not settle on
    // failure as soon as the ad is hidden, or this order would report "fail" instead of "grant".
    Step();
    if (c.rewarded) reward();
  }
  // Leaves time for a decision put off after the close, so that a second grant or a late failure
  // would be counted too.
  StepSeconds(3);
  EXPECT_EQ(Count("grant"), c.grants);
  EXPECT_EQ(Count("fail"), c.failures);
  EXPECT_EQ(anyGrants, c.grants);
  EXPECT_EQ(CustomEvents("RewardEvent"), static_cast<std::size_t>(c.grants));
  EXPECT_EQ(ads->HasGottenReward(), c.rewarded);
}

INSTANTIATE_TEST_SUITE_P(Orders, RewardedCloseTest,
                         ::testing::Values(CloseCase{"RewardThenHidden", true, true, 1, 0},
                                           CloseCase{"HiddenThenReward", false, true, 1, 0},
                                           CloseCase{"HiddenWithoutReward", true, false, 0, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// The whole round through the stand-in, with either end order: the grant comes once.
class StandInEndOrderTest : public AdsFixture, public ::testing::WithParamInterface<RewardedEndOrder> {};

TEST_P(StandInEndOrderTest, GrantsOnceAndReportsTheDisplayAndRevenue) {
  settings.rewardedEndOrder = GetParam();
  StartedAndLoaded();
  ServiceLog::Current().Clear();
  Request();
  // 3 s of play plus 2 s for the closing events, whichever of them comes last.
  StepSeconds(settings.rewardedPlayTime + 2);
  EXPECT_EQ(Count("grant"), 1);
  EXPECT_EQ(Count("fail"), 0);
  EXPECT_EQ(CustomEvents("AdRewardDisplay"), 1u);
  EXPECT_EQ(Calls(kByteBrew, "TrackAdRevenue"), 1u);
  // A finished rewarded ad also stamps the time that the interstitial gate counts from.
  EXPECT_GT(ads->LastShowAdTime(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Orders, StandInEndOrderTest,
                         ::testing::Values(RewardedEndOrder::RewardFirst, RewardedEndOrder::HiddenFirst),
                         [](const auto& row) { return std::string(engine::services::ToString(row.param)); });

TEST_F(AdsManagerTest, ARequesterThatIsGoneGetsNoGrantButTheRewardIsStillReported) {
  StartedAndLoaded();
  int anyGrants = 0;
  ads->OnAnyGetReward.Add([&] { ++anyGrants; });
  int attributed = 0;
  // Attribution is hooked separately from OnAnyGetReward because the two part ways here: it still
  // hears of the reward, while the listeners and the "RewardEvent" record do not.
  AdsAttribution::Current().rewardEvent = [&](const AdInformation&) { ++attributed; };
  Request();
  // Half a second into a 3 s ad, so the requester disappears while the ad is still playing.
  StepSeconds(0.5);
  engine::Destroy(buttonObject);
  // Cleared in the middle of the ad, so the "AdRewardDisplay" counted below is one recorded after
  // the button was gone.
  ServiceLog::Current().Clear();
  StepSeconds(settings.rewardedPlayTime + 2);
  EXPECT_EQ(Count("grant"), 0);
  EXPECT_EQ(Count("fail"), 0);
  EXPECT_EQ(anyGrants, 0);
  EXPECT_EQ(CustomEvents("RewardEvent"), 0u);
  EXPECT_EQ(CustomEvents("AdRewardDisplay"), 1u);
  EXPECT_EQ(attributed, 1);
  EXPECT_GT(ads->LastShowAdTime(), 0.0f);
}

TEST_F(AdsManagerTest, TheSafetyTimerCancelsTheRequestAfterFiveRealSecondsAndANewRequestRestartsIt) {
  settings.rewardedPlayTime = 1000;
  StartedAndLoaded();
  // With scaled time stopped, a timer counting game time would never run out.
  engine::Time::SetTimeScale(0);  // the timer runs on real time
  Request();
  // Held in a variable of its own, so the first request's token can still be checked after the
  // second request.
  engine::CancellationToken first = token->CancelToken();
  StepSeconds(3);
  EXPECT_FALSE(first.IsCancellationRequested());

  AdInfo shown;
  shown.adUnitId = kRewarded;
  shown.format = engine::services::AdFormat::Rewarded;
  // Ends the first ad by hand, without a reward, so that the unit loads again and a second request
  // can be shown.
  mediation->rewardedEvents.OnHidden.Invoke(shown);
  StepSeconds(settings.loadLatency + 0.1);  // loaded again
  ASSERT_TRUE(ads->IsAdReady(kRewarded));
  Request();
  engine::CancellationToken second = token->CancelToken();
  // Past the first request's five seconds but only halfway through the second's, so a first timer
  // left running would show up here.
  StepSeconds(2.5);  // 5.6 s after the first request
  EXPECT_FALSE(first.IsCancellationRequested()) << "the first timer was killed";
  EXPECT_FALSE(second.IsCancellationRequested());
  // 2.5 + 2.6 = 5.1 s after the second request, just over the limit.
  StepSeconds(2.6);
  EXPECT_TRUE(second.IsCancellationRequested());
}

TEST_F(AdsManagerTest, DisablingTheButtonCancelsItsToken) {
  StartedAndLoaded();
  Request();
  engine::CancellationToken current = token->CancelToken();
  buttonObject->SetActive(false);
  // Checked without stepping a frame: the cancellation happens within SetActive itself.
  EXPECT_TRUE(current.IsCancellationRequested());
}

TEST_F(AdsManagerTest, AfterAFailedReloadTheButtonStaysCoveredUntilALaterLoadSucceeds) {
  StartedAndLoaded();
  Request();
  StepSeconds(settings.rewardedPlayTime + 0.2);  // shown and closed: the unit reloads for the button
  EXPECT_EQ(Count("grant"), 1);
  mediation->Settings().loadErrorCode = 204;
  StepSeconds(settings.loadLatency + 0.2);
  EXPECT_FALSE(button->interactable) << "the reload failed; the cover stays";
  EXPECT_TRUE(cover->activeSelf());
  mediation->Settings().loadErrorCode = 0;
  // 2 s of back-off after one failure, 1 s of loading and a small margin: 3.2 s covers the retry.
  StepSeconds(AdsManager::RetryDelaySeconds(1) + settings.loadLatency + 0.2);
  EXPECT_TRUE(ads->IsAdReady(kRewarded));
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(cover->activeSelf());
}

}  // namespace
}  // namespace rewards_test

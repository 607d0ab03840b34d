// The ad-mediation stand-in: full-screen ads loaded and shown to the end, failures, banners,
// consent and parameters, as the game sees them (events) and as the service log records them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/services/HeaderBidding.h"
#include "engine/services/LocalAdMediation.h"
#include "engine/testing/EngineFixture.h"

namespace engine::services {
namespace {

// Runs LocalAdMediation through simulated frames and compares two accounts of what happened: the
// events its handlers hear and the records in the ServiceLog. A test adjusts `settings`, then
// Make() builds the service and attaches the handlers, and Started() also initialises it and waits
// until it is ready. Loads and shows answer only after their configured times, so tests step
// frames before they look. Handlers write into the fixture and the log outlives a service, so
// tests that loop over cases clear what they compare.
constexpr const char* kInterstitial = "inter-main";
constexpr const char* kRewarded = "rewarded-main";
constexpr const char* kBanner = "banner-main";

class AdMediationTest : public testing::EngineFixture {
 protected:
  AdMediationTest() {
    // At 60 frames a second these times are 30 frames to start, 60 to load, 180 for a rewarded ad
    // and 120 for an interstitial.
    settings.initLatency = 0.5;
    settings.loadLatency = 1.0;
    settings.rewardedPlayTime = 3.0;
    settings.interstitialPlayTime = 2.0;
    // Outside the GDPR regions no consent dialog delays the start, so the start latency alone is
    // enough to wait.
    settings.consentGeography = ConsentGeography::Other;
    settings.countryCode = "DE";
    settings.bannerRefreshInterval = 0;
  }

  // Frames of 1/60 s until `seconds` have passed (the last one reaches it).
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-6)); }
  // FramesFor takes off 1e-6 before rounding up: half a second is 30 frames, and a quotient a hair
  // above 30 must not become 31.
  void StepSeconds(double seconds) { Step(FramesFor(seconds)); }

  // Handlers are attached before the caller gets the service, so no event is missed. A second call
  // builds the new service first and then destroys the old one, which invalidates references
  // returned earlier.
  LocalAdMediation& Make() {
    ads = std::make_unique<LocalAdMediation>(settings);
    Watch(*ads);
    return *ads;
  }

  // Names one unit for each format, in the order interstitial, rewarded, banner. It waits for the
  // start latency only, so a test with a consent dialog before the start must use Make() and do
  // its own waiting.
  LocalAdMediation& Started() {
    Make().Initialize("sdk-key-secret-9876", "player-7", {{kInterstitial}, {kRewarded}, {kBanner}});
    StepSeconds(settings.initLatency);
    EXPECT_TRUE(ads->IsInitialised());
    return *ads;
  }

  // What the game hears, in order: "Format.Event" (or the plain event name).
  void Watch(LocalAdMediation& mediation) {
    // The variadic lambda accepts whatever arguments an event carries, so one helper serves
    // handlers that need only the name. The name is captured by value because it must outlive this
    // call.
    auto note = [this](std::string name) { return [this, name](auto&&...) { heard.push_back(name); }; };
    mediation.OnInitialised.Add([this](const SdkConfiguration& c) {
      configuration = c;
      heard.push_back("OnInitialised");
    });
    mediation.OnConsentFlowCompleted.Add([this](bool granted) {
      heard.push_back(granted ? "OnConsentFlowCompleted(granted)" : "OnConsentFlowCompleted(declined)");
    });
    // Both full-screen formats share one event type, so a single loop attaches the same handlers
    // under two prefixes. `p = prefix` copies the text, since the loop variable is gone when an
    // event arrives.
    for (auto [prefix, events] : {std::pair<std::string, FullscreenAdEvents*>{"Interstitial", &mediation.interstitialEvents},
                                  {"Rewarded", &mediation.rewardedEvents}}) {
      events->OnLoaded.Add([this, p = prefix](const AdInfo& ad) {
        lastAd = ad;
        heard.push_back(p + ".OnLoaded");
      });
      // A failed load brings no AdInfo, so lastAd keeps the value of an earlier event.
      events->OnLoadFailed.Add([this, p = prefix](const std::string&, const AdError& error) {
        lastError = error;
        heard.push_back(p + ".OnLoadFailed");
      });
      events->OnDisplayed.Add(note(prefix + ".OnDisplayed"));
      events->OnDisplayFailed.Add([this, p = prefix](const AdInfo& ad, const AdError& error) {
        lastAd = ad;
        lastError = error;
        heard.push_back(p + ".OnDisplayFailed");
      });
      events->OnClicked.Add(note(prefix + ".OnClicked"));
      events->OnHidden.Add(note(prefix + ".OnHidden"));
      // Grows by one entry for each paid impression, so its size tells how many there were.
      // Banners add to the same list, and the format field tells them apart.
      events->OnRevenuePaid.Add([this, p = prefix](const AdInfo& ad) {
        paid.push_back(ad);
        heard.push_back(p + ".OnRevenuePaid");
      });
    }
    // Attached outside the loop, to the rewarded events alone.
    mediation.rewardedEvents.OnReceivedReward.Add([this](const AdInfo&, const Reward& reward) {
      rewards.push_back(reward);
      heard.push_back("Rewarded.OnReceivedReward");
    });
    mediation.bannerEvents.OnLoaded.Add([this](const AdInfo& ad) {
      lastAd = ad;
      heard.push_back("Banner.OnLoaded");
    });
    mediation.bannerEvents.OnLoadFailed.Add([this](const std::string&, const AdError& error) {
      lastError = error;
      heard.push_back("Banner.OnLoadFailed");
    });
    mediation.bannerEvents.OnRevenuePaid.Add([this](const AdInfo& ad) {
      paid.push_back(ad);
      heard.push_back("Banner.OnRevenuePaid");
    });
  }

  // The service log's names from the first record naming `from` on.
  static std::vector<std::string> LoggedFrom(const std::string& from) {
    // Starts at the first match, so records of an earlier run come along unless the log was
    // cleared. A name that was never logged gives an empty list, which then fails the comparison.
    auto names = ServiceLog::Current().Names(LocalAdMediation::kServiceName);
    const auto it = std::find(names.begin(), names.end(), from);
    return {it, names.end()};
  }

  // Filled in before Make(); changes to a service that is already running go through its
  // Settings().
  AdMediationSettings settings;
  // Resetting it ends the service in the middle of whatever it was doing.
  std::unique_ptr<LocalAdMediation> ads;
  std::vector<std::string> heard;
  std::vector<AdInfo> paid;
  std::vector<Reward> rewards;
  SdkConfiguration configuration;
  AdInfo lastAd;
  AdError lastError;
};

// ---- full-screen ads ----------------------------------------------------------------------------

TEST_F(AdMediationTest, RewardedAdLoadsPlaysForItsTimeThenGrantsInTheConfiguredOrder) {
  struct Case {
    RewardedEndOrder order;
    // The two closing events, which are all that differs between the cases.
    std::vector<std::string> end;
  };
  const Case cases[] = {
      {RewardedEndOrder::RewardFirst, {"Rewarded.OnReceivedReward", "Rewarded.OnHidden"}},
      {RewardedEndOrder::HiddenFirst, {"Rewarded.OnHidden", "Rewarded.OnReceivedReward"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.order));
    heard.clear();
    paid.clear();
    rewards.clear();
    settings.rewardedEndOrder = c.order;
    settings.reward = {"Coins", 25};
    LocalAdMediation& mediation = Started();
    EXPECT_EQ(configuration.consentGeography, ConsentGeography::Other);
    EXPECT_EQ(configuration.countryCode, "DE");
    EXPECT_TRUE(configuration.isTestMode);

    mediation.LoadRewarded(kRewarded);
    // One frame short of the latency, 59 of 60, the ad must not be ready; the next Step()
    // completes it.
    Step(FramesFor(settings.loadLatency) - 1);
    EXPECT_FALSE(mediation.IsRewardedReady(kRewarded));
    Step();
    ASSERT_TRUE(mediation.IsRewardedReady(kRewarded));

    mediation.ShowRewarded(kRewarded, "DoubleCoins");
    EXPECT_FALSE(mediation.IsRewardedReady(kRewarded)) << "a shown ad is used up";
    EXPECT_TRUE(mediation.IsShowingFullscreenAd());
    // 179 of 180 frames: the reward may come only with the last one.
    Step(FramesFor(settings.rewardedPlayTime) - 1);
    EXPECT_TRUE(rewards.empty()) << "granted before the ad played to its end";
    Step();
    EXPECT_FALSE(mediation.IsShowingFullscreenAd());

    // Revenue is reported when the ad appears, ahead of the reward and the closing.
    std::vector<std::string> expected = {"OnInitialised", "Rewarded.OnLoaded", "Rewarded.OnDisplayed",
                                         "Rewarded.OnRevenuePaid"};
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    EXPECT_EQ(heard, expected);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].label, "Coins");
    EXPECT_EQ(rewards[0].amount, 25);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].adUnitId, kRewarded);
    EXPECT_EQ(paid[0].format, AdFormat::Rewarded);
    EXPECT_EQ(paid[0].placement, "DoubleCoins");
    EXPECT_EQ(paid[0].networkName, settings.networkName);
    EXPECT_DOUBLE_EQ(paid[0].revenue, settings.rewardedRevenue);
    EXPECT_EQ(paid[0].revenuePrecision, settings.revenuePrecision);
    EXPECT_FALSE(paid[0].creativeId.empty());

    // The record says the same, with the call that started it, and the revenue in its fields.
    std::vector<std::string> logged = {"LoadRewarded", "Rewarded.OnLoaded", "ShowRewarded", "Rewarded.OnDisplayed",
                                       "Rewarded.OnRevenuePaid"};
    logged.insert(logged.end(), c.end.begin(), c.end.end());
    // The log also holds the calls, so LoadRewarded and ShowRewarded appear between the events.
    // Starting at the load leaves out the records of the start.
    EXPECT_EQ(LoggedFrom("LoadRewarded"), logged);
    const auto revenue = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "Rewarded.OnRevenuePaid").back();
    EXPECT_EQ(revenue["placement"], "DoubleCoins");
    EXPECT_DOUBLE_EQ(revenue["revenue"].get<double>(), settings.rewardedRevenue);
    EXPECT_EQ(revenue["revenuePrecision"], "estimated");
    // Without this the second case would find the first case's LoadRewarded and compare the
    // records of both.
    ServiceLog::Current().Clear();
  }
}

TEST_F(AdMediationTest, LoadFailuresReportTheirCodeAndCanBeSwitchedOffWhileRunning) {
  struct Case {
    const char* name;
    double fillRate;
    // 0 injects nothing and leaves the outcome to the fill rate. The second case has a full fill
    // rate and still fails with 503, so an injected code wins over it.
    int loadErrorCode;
    int expectedCode;
  };
  const Case cases[] = {
      {"no fill", 0.0, 0, AdErrorCode::NoFill},
      {"injected error", 1.0, 503, 503},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    settings.fillRate = c.fillRate;
    settings.loadErrorCode = c.loadErrorCode;
    LocalAdMediation& mediation = Started();
    mediation.LoadRewarded(kRewarded);
    StepSeconds(settings.loadLatency);
    EXPECT_EQ(heard.back(), "Rewarded.OnLoadFailed");
    EXPECT_EQ(lastError.code, c.expectedCode);
    EXPECT_FALSE(lastError.message.empty());
    EXPECT_FALSE(mediation.IsRewardedReady(kRewarded));
    // Takes the latest failure, because the log still holds the one from the previous case.
    const auto failed = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "Rewarded.OnLoadFailed").back();
    EXPECT_EQ(failed["error"]["code"], c.expectedCode);
    EXPECT_EQ(failed["adUnitId"], kRewarded);

    // A test (or a debug menu) fixes the service while it runs; the next load fills.
    mediation.Settings().fillRate = 1;
    mediation.Settings().loadErrorCode = 0;
    // The failed load must have left the unit free; otherwise this call would be ignored as
    // already loading.
    mediation.LoadRewarded(kRewarded);
    StepSeconds(settings.loadLatency);
    EXPECT_EQ(heard.back(), "Rewarded.OnLoaded");
    EXPECT_TRUE(mediation.IsRewardedReady(kRewarded));
  }
}

// The fill rate is strictly between 0 and 1, so each load needs a random draw.
TEST_F(AdMediationTest, PartialFillIsDrawnFromTheServicesOwnSeed) {
  settings.fillRate = 0.5;
  auto run = [this] {
    heard.clear();
    // Each run starts a new service, so its random sequence begins again from the seed.
    LocalAdMediation& mediation = Started();
    for (int i = 0; i < 20; ++i) {
      mediation.LoadInterstitial(kInterstitial);
      StepSeconds(settings.loadLatency);
      // A loaded ad has to be shown and played out before the next round: a unit that is still
      // loaded ignores further loads, and an ad still on screen refuses another show.
      if (mediation.IsInterstitialReady(kInterstitial)) {
        mediation.ShowInterstitial(kInterstitial);
        StepSeconds(settings.interstitialPlayTime);
      }
    }
    return std::count(heard.begin(), heard.end(), "Interstitial.OnLoaded");
  };
  // Taken before the first run and compared after both, so a draw from the shared generator in
  // either one would show.
  const auto gameState = Random::state();
  const auto filled = run();
  // Both bounds are strict, so a service that fills all 20 loads or none fails.
  EXPECT_GT(filled, 0);
  EXPECT_LT(filled, 20);
  EXPECT_EQ(run(), filled) << "the same seed fills the same loads";
  EXPECT_EQ(Random::state(), gameState) << "fill draws must not disturb the game's random numbers";
}

TEST_F(AdMediationTest, DisplayFailuresAnswerWithoutPlaying) {
  struct Case {
    const char* name;
    bool load;
    bool displayFails;
    bool otherAdShowing;
    int code;
  };
  // In the last case the rewarded ad was not loaded either, yet the answer is AlreadyShowing: the
  // ad on screen is checked before readiness.
  const Case cases[] = {
      {"display fails", true, true, false, AdErrorCode::DisplayFailed},
      {"nothing loaded", false, false, false, AdErrorCode::NotReady},
      {"another ad on screen", true, false, true, AdErrorCode::AlreadyShowing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    settings.displayFails = c.displayFails;
    LocalAdMediation& mediation = Started();
    if (c.otherAdShowing) {
      mediation.LoadInterstitial(kInterstitial);
      StepSeconds(settings.loadLatency);
      // No frame passes between this show and the rewarded one, so the interstitial is certainly
      // still on screen.
      mediation.ShowInterstitial(kInterstitial, "Other");
    }
    if (c.load) {
      mediation.LoadRewarded(kRewarded);
      StepSeconds(settings.loadLatency);
    }
    // Drops the start and load events, so that only the answer to the show remains.
    heard.clear();
    mediation.ShowRewarded(kRewarded, "Revive");
    // Three seconds would be enough for a whole rewarded ad, so a reward granted by mistake would
    // arrive within them.
    StepSeconds(settings.rewardedPlayTime);
    // The other ad plays on to its end during the wait, and its events are not what is compared.
    std::erase_if(heard, [](const std::string& name) { return name.starts_with("Interstitial."); });
    EXPECT_EQ(heard, std::vector<std::string>{"Rewarded.OnDisplayFailed"});
    EXPECT_EQ(lastError.code, c.code);
    // A refused show still reports its placement, although no ad was displayed.
    EXPECT_EQ(lastAd.placement, "Revive");
    EXPECT_TRUE(rewards.empty());
  }
}

TEST_F(AdMediationTest, InterstitialFlowWithAClickAndNoReward) {
  settings.clickWhileShowing = true;
  LocalAdMediation& mediation = Started();
  mediation.LoadInterstitial(kInterstitial);
  StepSeconds(settings.loadLatency);
  ASSERT_TRUE(mediation.IsInterstitialReady(kInterstitial));
  mediation.ShowInterstitial(kInterstitial, "LevelEnd");
  StepSeconds(settings.interstitialPlayTime);
  // The list is complete, so it also proves that an interstitial grants no reward.
  EXPECT_EQ(heard, (std::vector<std::string>{"OnInitialised", "Interstitial.OnLoaded", "Interstitial.OnDisplayed",
                                             "Interstitial.OnRevenuePaid", "Interstitial.OnClicked",
                                             "Interstitial.OnHidden"}));
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_DOUBLE_EQ(paid[0].revenue, settings.interstitialRevenue);
  EXPECT_EQ(paid[0].placement, "LevelEnd");
  EXPECT_FALSE(mediation.IsShowingFullscreenAd());
}

TEST_F(AdMediationTest, LoadsBeforeStartOrOfUnnamedUnitsFailAndRepeatedLoadsAreIgnored) {
  LocalAdMediation& mediation = Make();
  mediation.LoadInterstitial(kInterstitial);
  // A load before the start is refused within a frame and does not wait for the load latency.
  Step();
  EXPECT_EQ(lastError.code, AdErrorCode::NotInitialised);

  mediation.Initialize("sdk-key-secret-9876", "player-7", {{kInterstitial}, {}, {}});
  // The repeated call must be ignored; if it started the service again, OnInitialised would be
  // heard twice.
  mediation.Initialize("sdk-key-secret-9876", "player-7", {{kInterstitial}, {}, {}});
  StepSeconds(settings.initLatency);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "OnInitialised"), 1);

  // The unit is not in the rewarded list given at the start, which is empty here.
  mediation.LoadRewarded("typo-unit");
  Step();
  EXPECT_EQ(lastError.code, AdErrorCode::UnknownAdUnit);

  heard.clear();
  mediation.LoadInterstitial(kInterstitial);
  mediation.LoadInterstitial(kInterstitial);
  StepSeconds(settings.loadLatency);
  // The second load came while the first was still running and this one comes after it has
  // finished, which gives the two different reasons in the record.
  mediation.LoadInterstitial(kInterstitial);
  StepSeconds(settings.loadLatency);
  EXPECT_EQ(heard, std::vector<std::string>{"Interstitial.OnLoaded"});
  const auto loads = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "LoadInterstitial");
  // Ignored calls are recorded too. Index 0 is the call before the start, 1 the load that ran, 2
  // and 3 the ignored ones. ASSERT stops here on another count, before the indexing.
  ASSERT_EQ(loads.size(), 4u);
  EXPECT_EQ(loads[2]["ignored"], "already loading");
  EXPECT_EQ(loads[3]["ignored"], "already loaded");
}

TEST_F(AdMediationTest, AdsStoppedWithTheServiceNeverAnswer) {
  LocalAdMediation& mediation = Started();
  mediation.LoadRewarded(kRewarded);
  StepSeconds(settings.loadLatency);
  mediation.ShowRewarded(kRewarded);
  // One frame lets the events of the show arrive, so that clearing the list removes them.
  Step();
  heard.clear();
  ads.reset();  // the answers still queued must not reach a service that is gone
  // Steps past the moment when the reward would have been granted. `mediation` refers to a
  // destroyed service by now, so only the fixture's lists are read.
  StepSeconds(settings.rewardedPlayTime);
  EXPECT_TRUE(heard.empty());
}

// ---- banners ------------------------------------------------------------------------------------

TEST_F(AdMediationTest, BannerCallsAreRecordedAndAVisibleBannerPaysPerImpression) {
  settings.bannerRefreshInterval = 10;
  settings.adaptiveBannerHeight = 62;
  LocalAdMediation& mediation = Started();
  EXPECT_FLOAT_EQ(mediation.GetAdaptiveBannerHeight(), 62.0f);
  // Set before the banner is created, so that the CreateBanner record can carry it.
  mediation.SetBannerExtraParameter(kBanner, "adaptive_banner", "true");
  mediation.CreateBanner(kBanner, BannerPosition::BottomCenter);
  StepSeconds(settings.loadLatency);
  EXPECT_EQ(heard.back(), "Banner.OnLoaded");
  EXPECT_TRUE(paid.empty()) << "a hidden banner makes no impression";

  // The ad is already loaded, so showing it makes the impression by the next frame, with no new
  // load.
  mediation.ShowBanner(kBanner);
  Step();
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].format, AdFormat::Banner);
  EXPECT_TRUE(mediation.IsBannerVisible(kBanner));
  // Kept to prove that the refresh brings a new ad instead of paying twice for the same one.
  const std::string firstCreative = paid[0].creativeId;

  // 10 seconds until the refresh and 1 more for its load, 11 in all.
  StepSeconds(settings.bannerRefreshInterval + settings.loadLatency);
  ASSERT_EQ(paid.size(), 2u) << "a visible banner refreshes and pays again";
  EXPECT_NE(paid[1].creativeId, firstCreative);

  mediation.StopBannerAutoRefresh(kBanner);
  StepSeconds(2 * settings.bannerRefreshInterval);
  EXPECT_EQ(paid.size(), 2u);
  mediation.HideBanner(kBanner);
  // Refreshing is switched on again while the banner stays hidden, so the next wait tests
  // visibility alone.
  mediation.StartBannerAutoRefresh(kBanner);
  StepSeconds(2 * settings.bannerRefreshInterval);
  EXPECT_EQ(paid.size(), 2u) << "a hidden banner does not refresh";

  mediation.DestroyBanner(kBanner);
  // Showing a destroyed banner is recorded but ignored; it must not bring the banner back.
  mediation.ShowBanner(kBanner);
  EXPECT_FALSE(mediation.IsBannerVisible(kBanner));

  // Only two Banner.OnLoaded entries appear, so nothing was loaded during the 40 seconds in which
  // refreshing was stopped or the banner hidden.
  EXPECT_EQ(LoggedFrom("SetBannerExtraParameter"),
            (std::vector<std::string>{"SetBannerExtraParameter", "CreateBanner", "Banner.OnLoaded", "ShowBanner",
                                      "Banner.OnRevenuePaid", "Banner.OnLoaded", "Banner.OnRevenuePaid",
                                      "StopBannerAutoRefresh", "HideBanner", "StartBannerAutoRefresh",
                                      "DestroyBanner", "ShowBanner"}));
  const auto create = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "CreateBanner").back();
  EXPECT_EQ(create["position"], "BottomCenter");
  EXPECT_EQ(create["extraParameters"]["adaptive_banner"], "true");
  EXPECT_EQ(ServiceLog::Current().Find(LocalAdMediation::kServiceName, "ShowBanner").back()["ignored"], "no banner");
}

// All three calls fall before the first frame, so the load is still pending when the banner goes.
// After the load latency neither a load nor an impression may be reported.
TEST_F(AdMediationTest, ADestroyedBannerDropsItsPendingLoad) {
  LocalAdMediation& mediation = Started();
  mediation.CreateBanner(kBanner, BannerPosition::TopCenter);
  mediation.ShowBanner(kBanner);
  mediation.DestroyBanner(kBanner);
  StepSeconds(settings.loadLatency);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "Banner.OnLoaded"), 0);
  EXPECT_TRUE(paid.empty());
}

// ---- consent and the rest -----------------------------------------------------------------------

TEST_F(AdMediationTest, TheConsentDialogRunsBeforeStartOnlyInGdprRegions) {
  struct Case {
    ConsentGeography geography;
    bool grants;
    // The full list in order, which puts the end of the dialog ahead of OnInitialised.
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {ConsentGeography::Gdpr, true, {"OnConsentFlowCompleted(granted)", "OnInitialised"}},
      {ConsentGeography::Gdpr, false, {"OnConsentFlowCompleted(declined)", "OnInitialised"}},
      {ConsentGeography::Other, true, {"OnInitialised"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.geography)) + (c.grants ? " grants" : " declines"));
    heard.clear();
    // The check for the dialog searches the whole log, so a record from the case before would
    // count as shown.
    ServiceLog::Current().Clear();
    settings.consentGeography = c.geography;
    settings.consentFlowGrants = c.grants;
    LocalAdMediation& mediation = Make();
    // The region becomes known only through the start, so it must not be read from the settings
    // early.
    EXPECT_EQ(mediation.GetConsentGeography(), ConsentGeography::Unknown);
    mediation.Initialize("sdk-key-secret-9876", "player-7", {});
    // Allows for the dialog and the start one after the other; where no dialog appears, the
    // service is simply ready sooner.
    StepSeconds(settings.initLatency + settings.consentDialogTime);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(mediation.GetConsentGeography(), c.geography);
    const bool shown = !ServiceLog::Current().Find(LocalAdMediation::kServiceName, "ConsentDialogShown").empty();
    EXPECT_EQ(shown, c.geography == ConsentGeography::Gdpr);
    // Without a dialog the user gave no answer, so there is none to compare.
    if (shown) {
      EXPECT_EQ(mediation.HasUserConsent(), c.grants);
    }
    EXPECT_EQ(ServiceLog::Current().Find(LocalAdMediation::kServiceName, "OnInitialised").back()["consentGeography"],
              ToString(c.geography));
  }
}

TEST_F(AdMediationTest, PrivacyMuteDebuggerAndParametersAreRecorded) {
  class FakeBid : public OpaquePayload {
   public:
    // The log cannot know the payload's type, so it records the JSON returned here.
    ServiceJson Describe() const override { return {{"type", "FakeBid"}, {"price", 1.25}}; }
  };
  LocalAdMediation& mediation = Started();
  mediation.SetHasUserConsent(true);
  mediation.SetMuted(true);
  mediation.ShowMediationDebugger();
  // Opens the dialog on request, even outside the GDPR regions. The start showed none, so the log
  // must hold exactly one.
  mediation.ShowConsentFlow();
  StepSeconds(settings.consentDialogTime);
  mediation.SetRewardedExtraParameter(kRewarded, "disable_precache", "true");
  mediation.SetRewardedLocalParameter(kRewarded, "bid", std::make_shared<FakeBid>());
  mediation.SetInterstitialLocalParameter(kInterstitial, "bid", std::make_shared<FakeBid>());
  // Passing null takes the parameter away again; the later load record must then have no
  // localParameters at all, not an empty entry.
  mediation.SetInterstitialLocalParameter(kInterstitial, "bid", nullptr);
  // No frames follow, because the parameters are recorded with the call itself and not with its
  // answer.
  mediation.LoadRewarded(kRewarded);
  mediation.LoadInterstitial(kInterstitial);

  EXPECT_TRUE(mediation.HasUserConsent());
  EXPECT_TRUE(mediation.IsMuted());
  const auto& log = ServiceLog::Current();
  const char* service = LocalAdMediation::kServiceName;
  EXPECT_EQ(log.Find(service, "SetHasUserConsent").back()["hasUserConsent"], true);
  EXPECT_EQ(log.Find(service, "SetMuted").back()["muted"], true);
  EXPECT_EQ(log.Find(service, "ShowMediationDebugger").size(), 1u);
  EXPECT_EQ(log.Find(service, "ConsentDialogShown").size(), 1u);
  EXPECT_EQ(log.Find(service, "SetRewardedLocalParameter").back()["value"]["price"], 1.25);
  const auto rewardedLoad = log.Find(service, "LoadRewarded").back();
  EXPECT_EQ(rewardedLoad["extraParameters"]["disable_precache"], "true");
  EXPECT_EQ(rewardedLoad["localParameters"]["bid"]["type"], "FakeBid");
  EXPECT_FALSE(log.Find(service, "LoadInterstitial").back().contains("localParameters")) << "removed by null";
}

TEST_F(AdMediationTest, TheSdkKeyIsMaskedInTheRecord) {
  Started();
  const auto init = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "Initialize").back();
  // The key has 19 characters: the first 15 become stars and the last four stay readable, enough
  // to tell keys apart. The user id is recorded as given.
  EXPECT_EQ(init["sdkKey"], "***************9876");
  EXPECT_EQ(init["userId"], "player-7");
  EXPECT_EQ(init["rewardedUnits"], ServiceJson::array({kRewarded}));
}

}  // namespace
}  // namespace engine::services

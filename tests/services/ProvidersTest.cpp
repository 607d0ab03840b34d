// The two providers: start-up waits and their time limits, the host object, the tracking
// prompt, the event queue, paid impressions and the debug user id.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "SilentAnalytics.h"
#include "engine/flow/FrameWait.h"
#include "engine/core/GameObject.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/services/Services.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsATTListener.h"
#include "services/GameAnalyticsVS.h"

namespace services_test {
namespace {

using engine::CancellationSource;
using engine::LogLevel;
using engine::Task;
using engine::TaskStatus;
using engine::services::AnalyticsChannel;
using engine::services::Services;
using engine::services::TrackingStatus;

// Used with FramesFor to step to the last frame before the limit and then one more, so a limit
// that is a frame early or late fails.
constexpr float kLimit = 30;  // both providers' time limits

std::vector<std::string> Names(const char* service) { return ServiceLog::Current().Names(service); }

// ---- ByteBrewProvider ---------------------------------------------------------------------------

class ByteBrewProviderTest : public ServicesFixture {};

// The call runs at once up to its first wait, which is why the flag can be checked before any
// frame has passed. IsInitialized thus says only that the start was made, not that the remote
// configuration is there.
TEST_F(ByteBrewProviderTest, InitFinishesWhenTheRemoteConfigurationArrives) {
  static_assert(ByteBrewProvider::kRemoteConfigTimeoutSeconds == kLimit);
  Task<> init = ByteBrewProvider::InitAsync({});
  EXPECT_TRUE(ByteBrewProvider::IsInitialized()) << "set before the first wait";
  // Stops one frame short of the arrival, and the single Step after the check brings it. Both
  // sides of the boundary are tested this way.
  Step(FramesFor(kRemoteConfigDelay) - 1);
  EXPECT_FALSE(init.IsDone());
  Step();
  EXPECT_EQ(init.Status(), TaskStatus::Succeeded);
  EXPECT_TRUE(ByteBrewProvider::IsRemoteConfigUpdated());
  EXPECT_TRUE(log().Contains(LogLevel::Info, "IsAnyChangeRemoteConfigs"));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
  EXPECT_EQ(Names(kByteBrewLog), (std::vector<std::string>{"Initialize", "OnRemoteConfigUpdated"}));
  EXPECT_TRUE(Names(kGameAnalyticsLog).empty());
}

TEST_F(ByteBrewProviderTest, ALateRemoteConfigurationIsLoggedAndStartUpGoesOn) {
  // 100 seconds is well past the limit of 30, so the limit ends the wait.
  ServiceSettings::Current().primaryAnalytics.remoteConfigDelay = 100;
  Task<> init = ByteBrewProvider::InitAsync({});
  Step(1 + FramesFor(kLimit) - 1);  // one frame for the service to come up, then the limit
  EXPECT_FALSE(init.IsDone());
  Step();
  EXPECT_EQ(init.Status(), TaskStatus::Succeeded);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "RemoteConfig 初期化タイムアウト！"));
  EXPECT_FALSE(ByteBrewProvider::IsRemoteConfigUpdated());
}

// The silent service never reports that it is up, so the first of the two waits uses up the limit.
// The start-up still succeeds with a warning, and the wait for the remote configuration is left
// out.
TEST_F(ByteBrewProviderTest, AServiceThatNeverComesUpIsLoggedAndStartUpGoesOn) {
  auto& silent = static_cast<SilentAnalytics&>(
      Services::Install(AnalyticsChannel::Primary, std::make_unique<SilentAnalytics>()));
  Task<> init = ByteBrewProvider::InitAsync({});
  // No additional frame here, unlike the test above: the limit runs from the call itself because
  // the service never comes up.
  Step(FramesFor(kLimit) - 1);
  EXPECT_FALSE(init.IsDone());
  Step();
  EXPECT_EQ(init.Status(), TaskStatus::Succeeded);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "ByteBrewProvider: not initialised after 30 s"));
  EXPECT_FALSE(log().Contains("RemoteConfig")) << "no second wait for a service that is not there";
  EXPECT_EQ(silent.initializeCalls, 1);
  // Still heard when it comes up late.
  silent.OnRemoteConfigUpdated.Invoke();
  // The handler stays subscribed after the wait was given up, so a late arrival still sets the
  // flag.
  EXPECT_TRUE(ByteBrewProvider::IsRemoteConfigUpdated());
}

// A finished second task does not mean that the service is ready, since the first one is still
// waiting at that point. It means only that there is nothing more to start.
TEST_F(ByteBrewProviderTest, OnlyTheFirstCallStartsTheServiceAndLaterOnesFinishAtOnce) {
  Task<> first = ByteBrewProvider::InitAsync({});
  Task<> second = ByteBrewProvider::InitAsync({});
  EXPECT_EQ(second.Status(), TaskStatus::Succeeded) << "made while the first waits";
  Step(FramesFor(kRemoteConfigDelay));
  EXPECT_EQ(first.Status(), TaskStatus::Succeeded);
  EXPECT_EQ(ServiceLog::Current().Find(kByteBrewLog, "Initialize").size(), 1u);
}

TEST_F(ByteBrewProviderTest, CancellingTheStartUpEndsTheWaitAsCanceled) {
  CancellationSource startup;
  Task<> init = ByteBrewProvider::InitAsync(startup.Token());
  Step(10);
  startup.Cancel();
  // No frame is stepped after the cancel: the task ends within the Cancel call itself.
  EXPECT_EQ(init.Status(), TaskStatus::Canceled);
  // Runs past the time limit to show that no timer is left behind to log a warning for the
  // cancelled wait.
  Step(FramesFor(kLimit + 1));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(ByteBrewProviderTest, AServiceErrorEndsTheTaskWithIt) {
  ServiceSettings::Current().primaryAnalytics.remoteConfig = "NoSuchFile";
  Task<> init = ByteBrewProvider::InitAsync({});
  // The error is raised during the call itself, before any frame, and is held in the task and not
  // thrown at the caller.
  EXPECT_EQ(init.Status(), TaskStatus::Faulted);
}

// ---- GameAnalyticsVS ----------------------------------------------------------------------------

class GameAnalyticsTest : public ServicesFixture {
 protected:
  // Looks only at the root objects of the persistent scene, where the host is expected. A host
  // placed in an ordinary scene or under a parent would not be counted.
  int HostObjects() {
    int count = 0;
    for (engine::GameObject* root : engine().scenes().persistentScene().GetRootGameObjects()) {
      count += root->name() == GameAnalyticsVS::kHostObjectName ? 1 : 0;
    }
    return count;
  }
};

// There is no tracking prompt to wait for, so the service is up when the call returns, though the
// task itself is checked a frame later. A repeated call finishes at once and adds neither a host
// nor a second Initialize.
TEST_F(GameAnalyticsTest, OnAndroidTheServiceStartsAtOnceAndItsHostIsMadeOnce) {
  Task<> init = GameAnalyticsVS::InitAsync({});
  EXPECT_TRUE(GameAnalyticsVS::Initialized());
  EXPECT_EQ(HostObjects(), 1);
  Step();
  EXPECT_EQ(init.Status(), TaskStatus::Succeeded);
  Task<> again = GameAnalyticsVS::InitAsync({});
  EXPECT_EQ(again.Status(), TaskStatus::Succeeded);
  EXPECT_EQ(HostObjects(), 1);
  EXPECT_EQ(Names(kGameAnalyticsLog), (std::vector<std::string>{"Initialize"}));
  EXPECT_TRUE(Names(kByteBrewLog).empty());
}

TEST_F(GameAnalyticsTest, OnIosTheServiceStartsOnTheTrackingAnswer) {
  // Set before the call, because InitAsync picks its way of starting by platform.
  engine::Device::SetPlatform("iOS");
  Task<> init = GameAnalyticsVS::InitAsync({});
  EXPECT_FALSE(GameAnalyticsVS::Initialized());
  Step();
  EXPECT_TRUE(GameAnalyticsVS::Initialized());
  EXPECT_EQ(init.Status(), TaskStatus::Succeeded);
  // The order matters: Initialize may come only after the answer to the prompt.
  EXPECT_EQ(Names(kGameAnalyticsLog),
            (std::vector<std::string>{"RequestTrackingAuthorization", "TrackingAuthorization", "Initialize"}));
}

// The limit ends the waiting, not the start: the prompt's callback stays valid, and its answer
// starts the service after both tasks are done.
TEST_F(GameAnalyticsTest, AnUnansweredTrackingPromptIsLoggedAndALateAnswerStillStartsTheService) {
  engine::Device::SetPlatform("iOS");
  auto& silent = static_cast<SilentAnalytics&>(
      Services::Install(AnalyticsChannel::Secondary, std::make_unique<SilentAnalytics>()));
  Task<> init = GameAnalyticsVS::InitAsync({});
  // Made while the first call still waits. Unlike the second ByteBrew call it does not finish at
  // once but waits up to the same limit.
  Task<> waiting = GameAnalyticsVS::InitAsync({});
  Step(FramesFor(kLimit) - 1);
  EXPECT_FALSE(init.IsDone());
  Step();
  EXPECT_EQ(init.Status(), TaskStatus::Succeeded);
  EXPECT_EQ(waiting.Status(), TaskStatus::Succeeded);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "GameAnalyticsVS: not initialised after 30 s"));
  EXPECT_EQ(HostObjects(), 1) << "a call made while the first waits makes no second host";
  // Calling an empty callback would throw, so the test stops here if none was stored.
  ASSERT_TRUE(silent.pendingAnswer);
  // A refusal starts the service as well. What counts is that there is an answer.
  silent.pendingAnswer(TrackingStatus::Denied);
  EXPECT_TRUE(GameAnalyticsVS::Initialized());
  EXPECT_EQ(silent.initializeCalls, 1);
}

TEST_F(GameAnalyticsTest, RemoteConfigurationWaitEndsWhenItIsReady) {
  // Starts the service directly, without the prompt or the task, so the frames below measure only
  // the wait for the remote configuration.
  GameAnalyticsVS::InternalInitialize();
  Task<> wait = GameAnalyticsVS::WaitForRemoteConfigReady({});
  Step(FramesFor(kRemoteConfigDelay) - 1);
  EXPECT_FALSE(wait.IsDone());
  Step();
  EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
  EXPECT_TRUE(GameAnalyticsVS::IsABReady());
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(GameAnalyticsTest, ALateRemoteConfigurationIsLoggedAndStartUpGoesOn) {
  // Longer than the limit of 30 seconds, so the wait is given up first.
  ServiceSettings::Current().secondaryAnalytics.remoteConfigDelay = 100;
  GameAnalyticsVS::InternalInitialize();
  Task<> wait = GameAnalyticsVS::WaitForRemoteConfigReady({});
  Step(FramesFor(kLimit) - 1);
  EXPECT_FALSE(wait.IsDone());
  Step();
  EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
  EXPECT_FALSE(GameAnalyticsVS::IsABReady());
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "GameAnalyticsVS: remote configuration not ready after 30 s"));
}

// Event names choose the progression status: level_started gives Start, level_complete Complete
// and level_failed Fail. The event shop_opened leaves no record at all. The level becomes text
// whatever its JSON type, so 3, "1-2" and 2.5 arrive as "3", "1-2" and "2.5". Without a level the
// text is empty, and the service marks the record rejected.
TEST_F(GameAnalyticsTest, EventsLoggedBeforeStartUpAreSentInOrderOnceItIsUp) {
  engine::services::ServiceJson levels = {{"level", 3}};
  GameAnalyticsVS::LogEvent(GameEvent("level_started", levels));
  levels["level"] = 4;  // the queue holds its own copy
  GameAnalyticsVS::LogEvent(GameEvent("level_complete", {{"level", "1-2"}}));
  GameAnalyticsVS::LogEvent(GameEvent("shop_opened", {{"level", 9}}));
  GameAnalyticsVS::LogEvent(GameEvent("level_failed"));
  // Nothing may reach the service yet. The four events are only held back.
  EXPECT_TRUE(Names(kGameAnalyticsLog).empty());

  // The held events go out during this call, straight after Initialize, so the event logged next
  // comes behind them without a frame in between.
  Task<> init = GameAnalyticsVS::InitAsync({});
  GameAnalyticsVS::LogEvent(GameEvent("level_complete", {{"level", 2.5}}));
  EXPECT_EQ(Records(),
            Parse({R"({"service": "SecondaryAnalytics", "call": "Initialize", "appKey": "", "secretKey": ""})",
                   R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Start",
                       "progression1": "3"})",
                   R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Complete",
                       "progression1": "1-2"})",
                   R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Fail",
                       "progression1": "", "rejected": "progression1 is empty"})",
                   R"({"service": "SecondaryAnalytics", "call": "TrackProgression", "status": "Complete",
                       "progression1": "2.5"})"}))
      << Dump(Records());
}

// Subscribing twice must not double the handlers: three paid ads give three records, not six.
TEST_F(GameAnalyticsTest, PaidImpressionsOfEveryFormatAreReportedOnce) {
  GameAnalyticsVS::InternalInitialize();
  GameAnalyticsVS::SubscribePaidImpressions();
  GameAnalyticsVS::SubscribePaidImpressions();
  auto& ads = Services::GetAdMediation();
  engine::services::AdInfo ad{"inter-main", engine::services::AdFormat::Interstitial, "LocalNetwork", "", 0.004,
                              engine::services::RevenuePrecision::Estimated, "c-1"};
  // Each format is raised on its own event, so a missing subscription would show as a lower count.
  ads.interstitialEvents.OnRevenuePaid.Invoke(ad);
  ad.format = engine::services::AdFormat::Rewarded;
  ads.rewardedEvents.OnRevenuePaid.Invoke(ad);
  ad.format = engine::services::AdFormat::Banner;
  ads.bannerEvents.OnRevenuePaid.Invoke(ad);
  const auto impressions = ServiceLog::Current().Find(kGameAnalyticsLog, "TrackImpression");
  // Also guards the indexes used below, up to impressions[2].
  ASSERT_EQ(impressions.size(), 3u);
  EXPECT_EQ(impressions[0]["source"], "AdMediation");
  EXPECT_EQ(impressions[0]["impressionData"]["revenue"], 0.004);
  EXPECT_EQ(impressions[2]["impressionData"]["format"], "Banner");
  EXPECT_TRUE(ServiceLog::Current().Find(kByteBrewLog, "TrackAdRevenue").empty())
      << "ByteBrew hears of revenue from the ad manager";
}

// All four answers start the service, NotDetermined included. The status does not decide whether
// the callback runs.
TEST_F(GameAnalyticsTest, TrackingAnswersEachStartTheServiceWhenACallbackIsSet) {
  for (TrackingStatus status : {TrackingStatus::NotDetermined, TrackingStatus::Restricted, TrackingStatus::Denied,
                                TrackingStatus::Authorized}) {
    SCOPED_TRACE(engine::services::ToString(status));
    // A new listener for each status, so that no callback is left from the status before.
    GameAnalyticsATTListener listener;
    listener.Answer(status);  // no callback yet: nothing happens
    int runs = 0;
    listener.WhenInitialized([&] { ++runs; });
    listener.Answer(status);
    EXPECT_EQ(runs, 1);
  }
}

// ---- debug user id ------------------------------------------------------------------------------

TEST_F(GameAnalyticsTest, DebugUserIdIsMadeOnceFromTheUtcTimeAndKept) {
  using namespace std::chrono;
  // The time has nine fractional digits and the text keeps seven: 123456789 nanoseconds become
  // .1234567, and the final 89 is cut off.
  const auto made = sys_days{year{2026} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + nanoseconds{123456789};
  // A fixed clock makes the id predictable, since it is built from the current time.
  GameAnalyticsVS::SetUtcClock([made] { return time_point_cast<system_clock::duration>(made); });
  const std::string expected = "DEBUG_2026-01-02T03:04:05.1234567Z";

  GameAnalyticsVS::SetDebugCustomID();
  EXPECT_EQ(engine::PlayerPrefs::GetString("DebugCustomUserIdKey"), expected);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "userId: " + expected + " (created)"));

  const std::size_t before = log().Lines().size();
  // The clock is moved an hour ahead, so an id made anew would differ from the stored one.
  GameAnalyticsVS::SetUtcClock([made] { return time_point_cast<system_clock::duration>(made + hours{1}); });
  GameAnalyticsVS::SetDebugCustomID();
  // Exactly one line is added, and it lacks the "(created)" ending because the id was read back
  // and not made.
  ASSERT_EQ(log().Lines().size(), before + 1);
  EXPECT_EQ(log().Lines().back().text, "userId: " + expected);

  // The id is made once but handed to the service on each call.
  const auto ids = ServiceLog::Current().Find(kGameAnalyticsLog, "SetUserId");
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0]["userId"], expected);
  EXPECT_EQ(ids[1]["userId"], expected);
}

// One unit of the last digit is 100 nanoseconds. 199 nanoseconds therefore give ...0001, not
// ...0002. Before 1970 the rounding still goes down: 100 nanoseconds before the epoch is the last
// unit of 1969, where rounding toward zero would give second 00 of 1970 with a negative fraction.
TEST(GameAnalyticsTimeTextTest, UtcTimesAreWrittenWithSevenFractionalDigitsRoundedDown) {
  using namespace std::chrono;
  struct Case {
    system_clock::time_point time;
    const char* text;
  };
  const system_clock::time_point epoch{};
  const Case cases[] = {
      {epoch, "1970-01-01T00:00:00.0000000Z"},
      {epoch + duration_cast<system_clock::duration>(nanoseconds{199}), "1970-01-01T00:00:00.0000001Z"},
      {epoch - duration_cast<system_clock::duration>(nanoseconds{100}), "1969-12-31T23:59:59.9999999Z"},
      {time_point_cast<system_clock::duration>(sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59}),
       "2024-02-29T23:59:59.0000000Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameAnalyticsVS::RoundTripText(c.time), c.text);
}

}  // namespace
}  // namespace services_test

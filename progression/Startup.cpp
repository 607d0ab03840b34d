/*
 * Chains the services as awaited steps in one coroutine, LoadAsync, which Start launches and
 * OpenWorld ends. RunServiceStep wraps the steps that wait and RunStep the ones that return at
 * once; both turn an exception into a log line, while cancellation still leaves an awaited step
 * and ends the flow. The order carries data: ByteBrew is started before the A/B values are copied
 * from it, and ApplyAdInterval reads those copies afterwards.
 */
#include "progression/Startup.h"

#include <cctype>
#include <charconv>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/flow/FrameWait.h"
#include "engine/flow/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "rewards/AdsManager.h"
#include "services/ABTestStates.h"
#include "services/AdjustSDKProvider.h"
#include "services/BoundedWait.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsVS.h"
#include "shell/SceneChanger.h"
#include "shell/WorldScenes.h"

void Startup::Fields(engine::FieldVisitor& f) {
  f("initMessage", initMessage);
  f("apsModule", apsModule);
  f("interstitialTimer", interstitialTimer);
  f("lastStageLevel", lastStageLevel);
}

void Startup::Start() { engine::Forget(LoadAsync(gameObject()->destroyToken()), "Startup.LoadAsync"); }

Startup* Startup::Main() { return engine::MainInstance<Startup>(); }

engine::Task<> Startup::WaitUntilActivityIsReady(engine::CancellationToken ct) {
  while (!engine::Device::hasCurrentActivity()) co_await engine::Delay(kActivityPollSeconds, ct);
}

// The text is kept even when no label is set, so Status() still tells the current step.
void Startup::SetStatus(std::string_view status) {
  _status = status;
  if (engine::ui::Text* label = initMessage.Get()) label->text = _status;
}

template <class MakeStep>
engine::Task<> Startup::RunServiceStep(std::string_view status, MakeStep makeStep, engine::CancellationToken ct) {
  SetStatus(status);
  try {
    // The step is created inside the try, so an exception thrown while it is being set up is
    // handled like one thrown while it runs. A false result means the time limit passed first.
    if (!co_await FinishesWithin(makeStep(ct), kServiceStepTimeoutSeconds, ct)) {
      engine::Log::WarningF("Startup: {} did not finish within {} s; start-up goes on without it", status,
                            kServiceStepTimeoutSeconds);
    }
  } catch (const engine::OperationCanceledException&) {
    // Cancellation has to leave this function. Handled as a failed step, it would let the flow go
    // on to the next service for an object that is being destroyed.
    throw;
  } catch (const std::exception& e) {
    engine::Log::ErrorF("Startup: {} failed ({}); start-up goes on without it", status, e.what());
  }
}

template <class Step>
void Startup::RunStep(std::string_view name, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::Log::ErrorF("Startup: {} failed ({}); start-up goes on without it", name, e.what());
  }
}

engine::Task<> Startup::LoadAsync(engine::CancellationToken ct) {
  // Milestones are counted from the start; they are sent once the service is up.
  AdsAttribution::Current().rewardEvent = &AdjustSDKProvider::RewardEvent;
  AdsAttribution::Current().interstitialEvent = &AdjustSDKProvider::InterstitialEvent;

  co_await WaitUntilActivityIsReady(ct);
  // Only the key's presence is tested, not its value. Saving at once keeps the mark even if the
  // app is closed during the service steps below.
  if (!engine::PlayerPrefs::HasKey(std::string(kFirstFlagKey))) {
    engine::PlayerPrefs::SetInt(std::string(kFirstFlagKey), 1);
    engine::PlayerPrefs::Save();
  }
  // Taken after the activity wait, so time spent there does not count towards the minimum display
  // time.
  _initStartTime = engine::Time::time();

  co_await RunServiceStep("Adjust", [](engine::CancellationToken t) { return AdjustSDKProvider::Init(t); }, ct);
  co_await RunServiceStep("ByteBrew", [](engine::CancellationToken t) { return ByteBrewProvider::InitAsync(t); }, ct);
  // The three calls share a single step limit, and the ID is set before the initialisation that
  // follows it.
  co_await RunServiceStep(
      "GA",
      [](engine::CancellationToken t) -> engine::Task<> {
        GameAnalyticsVS::SetDevelopmentID();
        co_await GameAnalyticsVS::InitAsync(t);
        co_await GameAnalyticsVS::WaitForRemoteConfigReady(t);
      },
      ct);
  RunStep("the revenue subscription", [] { GameAnalyticsVS::SubscribePaidImpressions(); });
  RunStep("the A/B values", [] {
    if (ABTestStates* states = ABTestStates::Instance()) states->InitABFromByteBrew();
  });
  co_await RunServiceStep(
      "APS",
      [this](engine::CancellationToken t) -> engine::Task<> {
        AdsAmazonPublisherServicesModule* module = apsModule.Get();
        if (!module) {
          // A missing module ends the step normally, so the flow moves on without using up the
          // time limit.
          engine::Log::Error("Startup: no header-bidding module (apsModule) is set");
          co_return;
        }
        co_await module->InitializeAsync(t);
      },
      ct);
  SetStatus("Loading");
  RunStep("the first ad loads", [] {
    if (AdsManager* ads = AdsManager::Instance()) ads->LoadAds();
  });
  RunStep("the interstitial interval", [this] { ApplyAdInterval(); });

  SetStatus("Scene");
  // If the steps took 0.4 s, this waits about 0.6 s more; if they took 5 s, the condition already
  // holds.
  co_await engine::WaitUntil([this] { return engine::Time::time() - _initStartTime > kMinimumServiceSeconds; }, ct);
  OpenWorld();
}

// Surrounding white space and one leading plus are accepted: " +45 " is trimmed to "+45", then
// "45", and gives 45. "45s", an empty text and a number too large for int give none without a log
// line; "0" and "-5" are logged first.
std::optional<int> Startup::AdIntervalSeconds(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view text = *value;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // std::from_chars reads a minus sign but not a plus, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Comparing `end` with the end of the text rejects a number followed by anything else.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (seconds <= 0) {
    engine::Log::WarningF("Startup: \"{}\" = {} is not a period; the interstitial timer keeps its own", kAdIntervalKey,
                          seconds);
    return std::nullopt;
  }
  return seconds;
}

// A missing state object, value or timer leaves the timer's own timeSpan in place.
void Startup::ApplyAdInterval() {
  const ABTestStates* states = ABTestStates::Instance();
  if (!states) return;
  const std::optional<int> seconds = AdIntervalSeconds(states->GetABValue(std::string(kAdIntervalKey)));
  if (!seconds) return;
  if (InterstitialTimer* timer = interstitialTimer.Get()) timer->timeSpan = *seconds;
}

// The linked saved value wins; the stored preference, with 0 as its default, is read only when no
// value object is linked.
std::string Startup::WorldScene() const {
  if (const LevelValue* saved = lastStageLevel.Get()) return WorldSceneOf(saved->Value());
  return WorldSceneOf(engine::PlayerPrefs::GetInt(kLastStageLevelKey, 0));
}

void Startup::OpenWorld() {
  const std::string scene = WorldScene();
  _finished = true;
  if (SceneChanger* changer = SceneChanger::Instance()) {
    // The change is detached and is not given the flow's cancellation token, so destroying this
    // object does not cancel it through that token.
    engine::Forget(changer->SceneChangeAsync(scene, kFadeCanvas, kFadeInDelaySeconds), "SceneChanger.SceneChangeAsync");
    return;
  }
  // Without the changer (logged by Instance) the world still opens, unfaded.
  engine::Engine::Current().scenes().LoadSceneAsync(scene);
}

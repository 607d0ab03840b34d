#pragma once
// The start-up scene's flow: waits for the platform's activity, marks the first run, starts the
// attribution and analytics services one after the other while a status text names the step,
// copies the A/B values, prepares header bidding, starts the first ad loads, applies the A/B
// interstitial interval, keeps the screen up at least one second and opens the world played last.
//
// Every outside service step is bounded in time, and its failure is caught and logged: the flow
// always reaches the world scene, so a slow, silent or broken service never keeps the player on
// the start screen. Destroying the object cancels the flow where it waits.

#include <optional>
#include <string>
#include <string_view>

#include "data/LevelValue.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"
#include "engine/ui/Text.h"
#include "rewards/AdsAmazonPublisherServicesModule.h"
#include "rewards/InterstitialTimer.h"

class Startup : public engine::Component {
  ENGINE_COMPONENT(Startup)
 public:
  static constexpr std::string_view kFirstFlagKey = "FirstFlag";
  static constexpr std::string_view kAdIntervalKey = "adInterval";
  static constexpr float kActivityPollSeconds = 0.1f;
  static constexpr float kMinimumServiceSeconds = 1;
  // Longer than the limits the providers keep themselves (their init and remote configuration
  // waits), so their own messages come first.
  static constexpr float kServiceStepTimeoutSeconds = 70;
  static constexpr int kFadeCanvas = 0;
  static constexpr float kFadeInDelaySeconds = 0.5f;

  engine::Handle<engine::ui::Text> initMessage;
  engine::Handle<AdsAmazonPublisherServicesModule> apsModule;
  engine::Handle<InterstitialTimer> interstitialTimer;
  engine::Handle<LevelValue> lastStageLevel;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  // The flow; started by Start.
  engine::Task<> LoadAsync(engine::CancellationToken ct);
  static engine::Task<> WaitUntilActivityIsReady(engine::CancellationToken ct);

  // The status text last shown; empty before the first step.
  const std::string& Status() const { return _status; }
  float InitStartTime() const { return _initStartTime; }
  // Whether the world scene change has been started.
  bool IsFinished() const { return _finished; }

  // The start-up of the loaded scenes, if one runs.
  static Startup* Main();

  // The period "adInterval" asks for: a whole number above 0, else none (logged when not).
  static std::optional<int> AdIntervalSeconds(const std::optional<std::string>& value);

 private:
  void SetStatus(std::string_view status);
  // Awaits `step` within the step limit; a timeout or failure is logged and the flow goes on.
  template <class MakeStep>
  engine::Task<> RunServiceStep(std::string_view status, MakeStep makeStep, engine::CancellationToken ct);
  // Runs a step that does not wait; a failure is logged and the flow goes on.
  template <class Step>
  void RunStep(std::string_view name, Step step);
  void ApplyAdInterval();
  std::string WorldScene() const;
  void OpenWorld();

  std::string _status;
  float _initStartTime = 0;
  bool _finished = false;
};

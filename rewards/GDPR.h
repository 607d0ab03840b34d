#pragma once
// The one component of the first scene: at its first frame it starts the ad manager, whose
// service runs its own consent flow, and then opens the start-up scene. The wait on the service
// is bounded: a service that fails or never answers is logged and the game goes on without ads,
// so the player never stays on the first scene.
//
// It also answers, for the rest of the game, whether the user is in the consent region and
// reopens the service's consent form (installed as the ConsentForm).

#include <string_view>

#include "engine/core/Component.h"
#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"

class GDPR : public engine::Component {
  ENGINE_COMPONENT(GDPR)
 public:
  static constexpr std::string_view kNextScene = "Init";
  // Includes the time the user spends in the consent flow.
  static constexpr float kAdsInitTimeoutSeconds = 60;

  bool IsComplete = false;

  void Start() override;
  engine::Task<> InitAsync(engine::CancellationToken ct);

  static bool IsGDPRTarget();
  static void ShowDynamic();
  // Makes IsGDPRTarget and ShowDynamic the engine's consent form.
  static void InstallConsentForm();
};

/*
 * Starts the ad service when the scene opens, then loads the next scene whether or not ads are
 * available. Waits are bounded and failures are logged, so a dead ad service delays the game but
 * does not stop it. The consent form is a separate path, installed through InstallConsentForm.
 */
#include "rewards/GDPR.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"
#include "rewards/AdsManager.h"
#include "services/BoundedWait.h"
#include "services/ConsentRegion.h"
#include "shell/ConsentForm.h"

namespace {

engine::services::AdMediation& Service() { return engine::services::Services::GetAdMediation(); }

// Lets the shell's consent form reach the ad service through its interface; it holds no state and
// passes each call to GDPR.
class MediationConsentForm final : public IConsentForm {
 public:
  bool IsGDPRTarget() const override { return GDPR::IsGDPRTarget(); }
  void ShowDynamic() override { GDPR::ShowDynamic(); }
};

// Starts the ad manager and waits until it and its service report themselves initialised;
// false (logged) when that failed or took too long.
engine::Task<bool> StartAds(engine::CancellationToken ct) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) co_return false;  // logged by Instance
  try {
    bool answered = co_await FinishesWithin(ads->InitAdsAsync(ct), GDPR::kAdsInitTimeoutSeconds, ct);
    if (answered) {
      // This second wait has its own full time limit, so the two together can take up to twice
      // kAdsInitTimeoutSeconds.
      answered = co_await WaitUntilOrTimeout([ads] { return ads->IsInitialize() && Service().IsInitialised(); },
                                             GDPR::kAdsInitTimeoutSeconds, ct);
    }
    if (!answered) {
      engine::Log::WarningF("GDPR: the ad service did not answer within {} s; the game goes on without ads",
                            GDPR::kAdsInitTimeoutSeconds);
    }
    co_return answered;
  } catch (const engine::OperationCanceledException&) {
    // Cancellation is passed on, not turned into false, so InitAsync stops and does not load a
    // scene for a destroyed object.
    throw;
  } catch (const std::exception& e) {
    engine::Log::ErrorF("GDPR: the ad service failed to start ({}); the game goes on without ads", e.what());
    co_return false;
  }
}

}  // namespace

void GDPR::Start() { engine::Forget(InitAsync(gameObject()->destroyToken()), "GDPR.InitAsync"); }

engine::Task<> GDPR::InitAsync(engine::CancellationToken ct) {
  // The result is ignored on purpose: false still leads on to the next scene.
  co_await StartAds(ct);
  IsComplete = true;
  engine::Engine::Current().scenes().LoadSceneAsync(std::string(kNextScene));
}

bool GDPR::IsGDPRTarget() { return IsInConsentRegion(); }

void GDPR::ShowDynamic() { Service().ShowConsentFlow(); }

void GDPR::InstallConsentForm() { ConsentForm::Install(std::make_shared<MediationConsentForm>()); }

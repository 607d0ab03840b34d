/*
 * Counts frame time while active and, at the end of each period, starts over and asks the ad
 * manager for an interstitial. Update and ResetTimer change the same counter and then call
 * UpdateView, which touches the label and the animator only when the whole-second figure changes.
 * The subscriptions made in Awake are tied to the component's destroy token.
 */
#include "rewards/InterstitialTimer.h"

#include <cmath>
#include <string>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/flow/Time.h"
#include "rewards/AdsManager.h"

void InterstitialTimer::Fields(engine::FieldVisitor& f) {
  f("timeSpan", timeSpan);
  f("viewTime", viewTime);
  f("timeViewer", timeViewer);
  f("animator", animator);
}

InterstitialTimer* InterstitialTimer::Main() { return engine::MainInstance<InterstitialTimer>(); }

void InterstitialTimer::Awake() {
  const engine::CancellationToken life = destroyToken();
  engine::Engine::Current().scenes().sceneLoaded.Add(
      [this](engine::Scene& scene, engine::LoadSceneMode) {
        for (DataManager* data : engine::FindObjectsOfType<DataManager>(true)) {
          // The search is not limited to the loaded scene, so this test keeps a DataManager of
          // another scene from stopping the timer.
          if (data->gameObject()->scene() == &scene) {
            IsActive = false;
            return;
          }
        }
      },
      life);
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->OnAnyGetReward.Add([this] { ResetTimer(); }, life);
    ads->OnCloseInterstitial.Add([this] { ResetTimer(); }, life);
  }
  gameObject()->DontDestroyOnLoad();
}

void InterstitialTimer::Update() {
  if (!IsActive) return;
  _timer += ScaleMode == TimeScaleMode::Unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  if (_timer >= static_cast<float>(timeSpan)) {
    _timer = 0;
    UpdateView();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAd(0);
  }
  UpdateView();
}

void InterstitialTimer::ResetTimer() {
  _timer = 0;
  UpdateView();
}

// Only finished seconds count: with a span of 120, 0.9 seconds elapsed still gives 120, and 115
// gives 5, the first figure at which a viewTime of 5 shows the countdown.
int InterstitialTimer::Remaining() const { return timeSpan - static_cast<int>(std::trunc(_timer)); }

void InterstitialTimer::UpdateView() {
  const int remaining = Remaining();
  if (remaining == BeginTime) return;
  BeginTime = remaining;
  if (engine::ui::Text* label = timeViewer.Get()) label->text = std::to_string(remaining);
  const bool show = viewTime >= remaining;
  if (show != _isShow) {
    _isShow = show;
    if (engine::Animator* view = animator.Get()) view->SetBool("IsActive", show);
  }
}

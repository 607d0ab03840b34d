/*
 * Announces a cleared wave and shows a banner that a delayed call takes down again. The analytics
 * event and the sound go out first, so they do not depend on the scene having a banner object.
 */
#include "enemies/CompleteManager.h"

#include "engine/core/Find.h"
#include "engine/flow/TweenScheduler.h"
#include "services/AnalyticsHub.h"
#include "shell/SoundManager.h"

CompleteManager* CompleteManager::Main() { return engine::MainInstance<CompleteManager>(); }

void CompleteManager::Fields(engine::FieldVisitor& f) {
  f("completeDuration", completeDuration, engine::AtLeast(0));
  f("completeUI", completeUI);
  f("levelUI", levelUI);
}

void CompleteManager::Show(int level) {
  AnalyticsHub::ProgressionEvent(AnalyticsHub::ProgressType::Complete, AnalyticsHub::SendType::WaveLevel, level + 1);
  if (SoundManager* sound = SoundManager::Main()) sound->PlayClipFrom2DSpeaker(SoundManager::kWaveClearedClip);
  engine::GameObject* banner = completeUI.Get();
  if (!banner) return;
  // The delayed call holds a handle, not the pointer, and is linked to the banner's destroy token,
  // so a banner destroyed during the wait is not touched.
  const engine::Handle<engine::GameObject> shown(banner);
  engine::Tweens()
      .DelayedCall(completeDuration,
                   [shown] {
                     if (engine::GameObject* o = shown.Get()) o->SetActive(false);
                   })
      .SetUpdate(true)
      .SetLink(banner->destroyToken());
  banner->SetActive(true);
}

void CompleteManager::Hide() {
  if (engine::GameObject* banner = completeUI.Get()) banner->SetActive(false);
}

void CompleteManager::SetEnableLevelUI(bool flag) {
  if (engine::GameObject* level = levelUI.Get()) level->SetActive(flag);
}

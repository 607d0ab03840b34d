/*
 * Switches the warning banner and its boss part on and off together; objects that are not set are
 * skipped.
 */
#include "enemies/EmergencyManager.h"

#include "engine/core/Find.h"
#include "shell/SoundManager.h"

namespace {

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

EmergencyManager* EmergencyManager::Main() { return engine::MainInstance<EmergencyManager>(); }

void EmergencyManager::Fields(engine::FieldVisitor& f) {
  f("emergencyDuration", emergencyDuration, engine::AtLeast(0));
  f("emergencyUI", emergencyUI);
  f("isBossUI", isBossUI);
}

void EmergencyManager::Show(bool isBossLevel) {
  if (SoundManager* sound = SoundManager::Main()) sound->PlayClipFrom2DSpeaker(SoundManager::kWaveWarningClip);
  // Set for both kinds of wave, so an ordinary wave also switches off a boss part left on by an
  // earlier one.
  SetShown(isBossUI, isBossLevel);
  SetShown(emergencyUI, true);
}

void EmergencyManager::Hide() {
  SetShown(isBossUI, false);
  SetShown(emergencyUI, false);
}

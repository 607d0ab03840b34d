#pragma once
// The scene's particle effects, played by number. Each effect is one reusable instance: playing
// it moves it where it is needed and starts it over, and a hide timer on real time hides it
// again once its particles have run out (also while the game is paused).
//
// Numbers the game uses: 0 the hit effect; 1 to 5 the gem effects (gem type + 1).

#include <vector>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/flow/Tween.h"
#include "engine/particles/ParticleSystem.h"

class EffectManager : public engine::Component {
  ENGINE_COMPONENT(EffectManager)
 public:
  std::vector<engine::Handle<engine::ParticleSystem>> effects;  // the index is the effect number
  std::vector<engine::Tween> _effectPlayer;                     // hide timers, same index

  void Fields(engine::FieldVisitor& f) override { f("effects", effects); }
  void Awake() override;
  void OnDestroy() override { _effectPlayer.clear(); }

  // The cached first instance of the loaded scenes (inactive ones included); null if none.
  static EffectManager* Main();

  // Puts effect n at `position`, looking along `lookDirection`, then plays it.
  void Play(int effectNumber, engine::Vector3 position, engine::Vector3 lookDirection);
  // The same, after first putting it under `parent` (keeping its world pose).
  void Play(int effectNumber, engine::Vector3 position, engine::Vector3 lookDirection, engine::GameObject* parent);
  // Shows effect n and starts its particles over; a non-looping one is hidden one hide delay later.
  void Play(int effectNumber);
  // Lets effect n's particles die out and hides it one hide delay later; nothing while its hide
  // timer already runs.
  void Stop(int effectNumber);

  // The hide delay of an effect: the scale of its start lifetime (a curve's shape is not looked at).
  static float HideDelay(const engine::ParticleSystem& effect);

 private:
  // Effect n, or null (logged) when its object is gone. A number outside the list throws.
  engine::ParticleSystem* Effect(int effectNumber) const;
};

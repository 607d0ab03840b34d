#include "shell/EffectManager.h"

#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"

using engine::ParticleSystem;

void EffectManager::Awake() {
  _effectPlayer.clear();
  _effectPlayer.reserve(effects.size());
  for (const auto& handle : effects) {
    ParticleSystem* effect = handle.Get();
    if (!effect) {
      _effectPlayer.emplace_back();
      continue;
    }
    engine::GameObject* object = effect->gameObject();
    object->SetActive(false);
    // Real time, so an effect still hides while the game is paused; kept after it fires so the
    // next play can restart it.
    const engine::Handle<engine::GameObject> target(object);
    engine::Tween hide = engine::Tweens().DelayedCall(HideDelay(*effect), [target] {
      if (engine::GameObject* o = target.Get()) o->SetActive(false);
    });
    hide.SetUpdate(true).SetLink(object->destroyToken()).SetAutoKill(false).Pause();
    _effectPlayer.push_back(hide);
  }
}

EffectManager* EffectManager::Main() { return engine::MainInstance<EffectManager>(); }

float EffectManager::HideDelay(const ParticleSystem& effect) {
  // The largest value the lifetime is scaled by: the constant, the upper constant or the curve's
  // multiplier, whichever its mode uses. The fields of the other modes keep their defaults
  // (a curve multiplier of 1 under a constant lifetime) and say nothing about this effect.
  return effect.startLifetimeMultiplier();
}

ParticleSystem* EffectManager::Effect(int effectNumber) const {
  ParticleSystem* effect = effects.at(static_cast<std::size_t>(effectNumber)).Get();
  if (!effect) engine::Log::WarningF("EffectManager: effect {} no longer exists", effectNumber);
  return effect;
}

void EffectManager::Play(int effectNumber, engine::Vector3 position, engine::Vector3 lookDirection) {
  ParticleSystem* effect = Effect(effectNumber);
  if (!effect) return;
  effect->transform().SetPositionAndRotation(position, engine::Quat::LookRotation(lookDirection));
  Play(effectNumber);
}

void EffectManager::Play(int effectNumber, engine::Vector3 position, engine::Vector3 lookDirection,
                         engine::GameObject* parent) {
  ParticleSystem* effect = Effect(effectNumber);
  if (!effect) return;
  effect->gameObject()->SetParent(parent, true);
  Play(effectNumber, position, lookDirection);
}

void EffectManager::Play(int effectNumber) {
  ParticleSystem* effect = Effect(effectNumber);
  if (!effect) return;
  engine::Tween& hide = _effectPlayer.at(static_cast<std::size_t>(effectNumber));
  if (hide.IsPlaying()) hide.Pause();
  if (!effect->gameObject()->activeSelf()) effect->gameObject()->SetActive(true);
  effect->Play();
  if (!effect->loop) hide.Restart();
}

void EffectManager::Stop(int effectNumber) {
  ParticleSystem* effect = Effect(effectNumber);
  if (!effect) return;
  engine::Tween& hide = _effectPlayer.at(static_cast<std::size_t>(effectNumber));
  if (hide.IsPlaying()) return;
  effect->Stop();
  hide.Restart();
}

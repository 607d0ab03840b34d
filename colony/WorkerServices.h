#pragma once
// What a worker asks of the effects, the sound, the player controller and the touch input. The
// defaults call the scene's managers (doing nothing where a scene has none); tests replace them.

#include <functional>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "shell/EffectManager.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"

struct WorkerServices {
  // Play effect `number` at a pose.
  std::function<void(int number, const engine::Vector3& position, const engine::Quaternion& rotation)> playEffect =
      [](int number, const engine::Vector3& position, const engine::Quaternion& rotation) {
        if (EffectManager* effects = EffectManager::Main()) effects->Play(number, position, rotation * engine::Vec3::Forward);
      };
  // A 3D one-shot of clip `clip` at a position.
  std::function<void(int clip, const engine::Vector3& position)> playSound3D = [](int clip, const engine::Vector3& position) {
    if (SoundManager* sound = SoundManager::Main()) sound->PlayClipFrom3DSpeaker(clip, position);
  };
  // Player: stop the stick and walk the player ant home (installed by the player controller).
  std::function<void()> disablePlayerInput;
  // The global touch-input switch.
  std::function<void(bool active)> setTouchInputActive = [](bool active) {
    if (InputManager* input = InputManager::Main()) input->SetActive(active);
  };

  static WorkerServices& Current() { return engine::Engine::Current().Statics<WorkerServices>(); }
};

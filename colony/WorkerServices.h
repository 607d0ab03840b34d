#pragma once
// What a worker asks of the player controller, the touch input, the effects and the sound.
// Those parts install their handlers here when they start; a handler that is not installed
// does nothing, so ants also live in scenes without them.

#include <functional>

#include "engine/Engine.h"
#include "engine/Math.h"

struct WorkerServices {
  // EffectManager: play effect `number` at a pose.
  std::function<void(int number, const engine::Vector3& position, const engine::Quaternion& rotation)> playEffect;
  // SoundManager: a 3D one-shot of clip `clip` at a position.
  std::function<void(int clip, const engine::Vector3& position)> playSound3D;
  // Player: stop the stick and walk the player ant home.
  std::function<void()> disablePlayerInput;
  // InputManager: the global touch-input switch.
  std::function<void(bool active)> setTouchInputActive;

  static WorkerServices& Current() { return engine::Engine::Current().Statics<WorkerServices>(); }
};

#pragma once
// What the player controller asks of the colony registry: a re-plan of the ants of one type, so
// battle ants join a fight the player starts. The colony registry fills it in for its scene;
// tests set it directly. Left empty, nobody is asked.

#include <functional>

#include "data/ColonyTypes.h"
#include "engine/Engine.h"

struct PlayerServices {
  std::function<void(WorkerType type)> requestReplan;

  static PlayerServices& Current() { return engine::Engine::Current().Statics<PlayerServices>(); }
};

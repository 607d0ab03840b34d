#pragma once
// What the player controller asks of the colony registry: a re-plan of the ants of one type, so
// battle ants join a fight the player starts, and the upgrade buffs of a player ant that appears
// after the registry. The colony registry fills them in for its scene; tests set them directly.
// Left empty, nobody is asked.

#include <functional>

#include "data/ColonyTypes.h"
#include "engine/core/Engine.h"

class Worker;

struct PlayerServices {
  std::function<void(WorkerType type)> requestReplan;
  std::function<void(Worker& ant)> applyUpgradeBuffs;  // the player's upgrade counts as the ant's buffs

  static PlayerServices& Current() { return engine::Engine::Current().Statics<PlayerServices>(); }
};

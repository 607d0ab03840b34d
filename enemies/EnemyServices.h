#pragma once
// What an enemy asks of the parts of the enemy subsystem that are not part of the game yet. Each
// answer is "nothing there" until that part installs its own; tests install theirs.

#include <functional>

#include "engine/core/Engine.h"

struct EnemyServices {
  // Lets the wanted list count the living wave enemies again (after every enemy death).
  std::function<void()> updateWantedStates;

  static EnemyServices& Current() { return engine::Engine::Current().Statics<EnemyServices>(); }
};

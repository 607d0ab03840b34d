#pragma once
// What an enemy asks of the other parts of the enemy subsystem. Each answer is "nothing there"
// until that part installs its own at application start; tests may install theirs first.

#include <functional>

#include "engine/core/Engine.h"

struct EnemyServices {
  // Lets the wanted list count the living wave enemies again (after every enemy death).
  std::function<void()> updateWantedStates;

  static EnemyServices& Current() { return engine::Engine::Current().Statics<EnemyServices>(); }
};

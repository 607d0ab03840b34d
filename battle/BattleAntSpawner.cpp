/*
 * Copies the ant template into the arena. The template is checked before it is copied, so a bad
 * one is logged and leaves no stray object behind.
 */
#include "battle/BattleAntSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

BattleAnt* BattleAntSpawner::Spawn(const BattleState& state, bool playerFlag) {
  const engine::GameObject* original = battleAntTemplate.Get();
  if (!original || !original->GetComponent<BattleAnt>()) {
    engine::Log::ErrorF("BattleAntSpawner on '{}': the template '{}' {}; no ant spawned", gameObject()->Path(),
                        battleAntTemplate.name(), original ? "has no BattleAnt at its root" : "is missing");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(*original);
  auto* ant = copy->GetComponent<BattleAnt>();
  ant->SetIsPlayer(playerFlag);
  ant->InitState(state);
  copy->SetParent(gameObject(), true);
  ant->SetPosition(transform().position());
  // Activated last, when the flag, state, parent and position are already set.
  copy->SetActive(true);
  return ant;
}

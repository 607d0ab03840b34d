/*
 * Answers the colony's questions about enemies; the lambdas capture nothing, so they hold on to no
 * registry of a scene that has ended.
 */
#include "enemies/EnemyConnections.h"

#include "colony/AntsManagerServices.h"
#include "enemies/EnemyManager.h"

void ConnectEnemyServices() {
  AntsManagerServices& services = AntsManagerServices::Current();
  if (!services.hasEnemyRegistry) {
    services.hasEnemyRegistry = [] { return EnemyManager::Main() != nullptr; };
  }
  if (!services.activeEnemy) {
    services.activeEnemy = []() -> std::optional<AntsManagerServices::TargetEnemy> {
      const EnemyManager* manager = EnemyManager::Main();
      const Enemy* enemy = manager ? manager->GetActiveEnemy() : nullptr;
      if (!enemy) return std::nullopt;
      // Disabled enemies were skipped by GetActiveEnemy; the flag is false for carcasses and food
      // boxes.
      return AntsManagerServices::TargetEnemy{enemy->BeginMode() == Enemy::Mode::Battle, enemy->GetWorkPoint()};
    };
  }
}

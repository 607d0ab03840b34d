#include "enemies/EnemiesTypes.h"

#include "enemies/Enemy.h"
#include "enemies/EnemyConnections.h"
#include "enemies/EnemyManager.h"
#include "engine/ComponentType.h"
#include "engine/SceneManager.h"

void RegisterEnemiesTypes() {
  engine::SceneManager::AddApplicationStartHook(&ConnectEnemyServices);
  engine::ComponentTypes::Register<Enemy>();
  engine::ComponentTypes::Register<EnemyManager>();
}

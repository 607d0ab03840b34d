/*
 * Hooks the enemy code into the engine at start-up: component types for content files, two
 * application-start hooks for the connections, and two named steps for the game initialiser. The
 * steps hold no objects; they look their components up in the scene when they run.
 */
#include "enemies/EnemiesTypes.h"

#include "enemies/ABGameChanger.h"
#include "enemies/CompleteManager.h"
#include "enemies/EmergencyManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyConnections.h"
#include "enemies/EnemyManager.h"
#include "enemies/LevelViewer.h"
#include "enemies/WantedBoard.h"
#include "enemies/WantedManager.h"
#include "enemies/WaveHudConnections.h"
#include "enemies/WaveManager.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "shell/GameInitializer.h"

void RegisterEnemiesTypes() {
  engine::SceneManager::AddApplicationStartHook(&ConnectEnemyServices);
  engine::ComponentTypes::Register<Enemy>();
  engine::ComponentTypes::Register<EnemyManager>();
  engine::ComponentTypes::Register<WaveManager>();
  engine::SceneManager::AddApplicationStartHook(&ConnectWaveHud);
  engine::ComponentTypes::Register<EmergencyManager>();
  engine::ComponentTypes::Register<CompleteManager>();
  engine::ComponentTypes::Register<WantedManager>();
  engine::ComponentTypes::Register<WantedBoard>();
  engine::ComponentTypes::Register<LevelViewer>();

  engine::ComponentTypes::Register<ABGameChanger>();

  // Runs on each ABGameChanger found, and a scene with none still counts as a success.
  GameInitializer::RegisterStep(GameInitializer::Step::Stages, "ABGameChanger.Init", [] {
    for (ABGameChanger* changer : engine::FindObjectsOfType<ABGameChanger>()) {
      changer->InitStage();
      changer->InitBattle();
    }
    return true;
  });
  // Unlike the stage step, this one fails when its component is absent, since there is then
  // nothing to run the waves.
  GameInitializer::RegisterStep(GameInitializer::Step::Waves, "WaveManager.Init", [] {
    WaveManager* waves = WaveManager::Main();
    if (!waves) {
      engine::Log::Error("GameInitializer: the scene has no WaveManager");
      return false;
    }
    waves->Init();
    return true;
  });
}

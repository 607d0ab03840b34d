/*
 * Announces the colony to the engine in one call that does no scene work itself. Component
 * classes, the LevelUp action and the design commands are entered at once; connecting the services
 * and initializing the player are handed over as functions that run later, at application start
 * and in the Player step of GameInitializer. The call therefore has to come before application
 * start, and before content naming these classes is loaded.
 */
#include "colony/ColonyRegistration.h"

#include "colony/ColonyConnections.h"
#include "colony/ColonyDesignCommands.h"
#include "engine/core/SceneManager.h"

#include "colony/AIAntPack.h"
#include "colony/Ant.h"
#include "colony/AntRoom.h"
#include "colony/AntsManager.h"
#include "colony/CompleteEvent.h"
#include "colony/EatQueue.h"
#include "colony/FoodEmitter.h"
#include "colony/GemRock.h"
#include "colony/HaveGemCountManager.h"
#include "colony/HaveGemCounter.h"
#include "colony/HitPoint.h"
#include "colony/Indicator.h"
#include "colony/Item.h"
#include "colony/ItemBox.h"
#include "colony/ItemCollector.h"
#include "colony/ItemDistributor.h"
#include "colony/ItemEmitter.h"
#include "colony/ItemSweeper.h"
#include "colony/MapManager.h"
#include "colony/Player.h"
#include "colony/Queen.h"
#include "colony/RefreshSystem.h"
#include "colony/WorkPresenterSand.h"
#include "colony/WorkSpace.h"
#include "colony/Worker.h"
#include "engine/content/DesignerEvent.h"
#include "engine/core/Log.h"
#include "shell/GameInitializer.h"

void RegisterColonyTypes() {
  // Only the function's address is handed over: the hooks live in the current engine's statics, so
  // they have to be filled once that engine is there.
  engine::SceneManager::AddApplicationStartHook(&ConnectColonyServices);
  engine::ComponentTypes::Register<Item>();
  engine::ComponentTypes::Register<ItemBox>();
  engine::ComponentTypes::Register<CompleteEvent>();
  engine::ComponentTypes::Register<WorkSpace>();
  engine::ComponentTypes::Register<Ant>();
  engine::ComponentTypes::Register<Worker>();
  engine::ComponentTypes::Register<HitPoint>();
  engine::ComponentTypes::Register<Indicator>();
  engine::ComponentTypes::Register<EatQueue>();
  engine::ComponentTypes::Register<RefreshSystem>();
  engine::ComponentTypes::Register<AntsManager>();
  engine::ComponentTypes::Register<AntRoom>();
  engine::ComponentTypes::Register<AIAntPack>();
  engine::ComponentTypes::Register<MapManager>();
  engine::ComponentTypes::Register<ItemSweeper>();
  engine::ComponentTypes::Register<ItemDistributor>();
  engine::ComponentTypes::Register<FoodEmitter>();
  engine::ComponentTypes::Register<ItemCollector>();
  engine::ComponentTypes::Register<WorkPresenterSand>();
  engine::ComponentTypes::Register<ItemEmitter>();
  engine::ComponentTypes::Register<Queen>();
  engine::ComponentTypes::Register<Player>();
  engine::ComponentTypes::Register<GemRock>();
  engine::ComponentTypes::Register<HaveGemCounter>();
  engine::ComponentTypes::Register<HaveGemCountManager>();

  // What scenes can wire to completion events: an egg delivered to an empty slot hatches its ant.
  engine::DesignerActions::Register<Ant>("LevelUp", &Ant::LevelUp);
  RegisterColonyDesignCommands();

  // The lambda captures nothing and looks the player up when the step runs, so no scene needs to
  // exist at registration.
  GameInitializer::RegisterStep(GameInitializer::Step::Player, "Player.Init", [] {
    Player* player = Player::Main();
    if (!player) {
      engine::Log::Error("GameInitializer: the scene has no Player");
      // False tells the initializer that the step did not succeed; without a player there is
      // nothing to initialize.
      return false;
    }
    player->Init();
    return true;
  });
}

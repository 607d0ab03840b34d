#pragma once
// What the colony registry and the ant AI ask of the queen, the enemy registry, the unlock
// registry, the gem rooms and the player controller. Until those are part of the game every
// answer is "nothing there" (no queen to feed, no enemy, no dig point, no player ant); they
// install their answers here when they come, and tests install their own.

#include <functional>
#include <optional>

#include "engine/flow/Cancellation.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"

class WorkSpace;
class Worker;

struct AntsManagerServices {
  // The battle ants' target as the enemy registry sees it.
  struct TargetEnemy {
    bool isBattleMode = false;             // its saved mode is Battle: it still fights
    engine::Handle<WorkSpace> workPoint;   // the zone of its mode; empty for a disabled enemy
  };

  // ---- the queen ------------------------------------------------------------------------------
  // Calls `onUpdate` after every update of the queen's state, for as long as `lifetime` runs.
  std::function<void(std::function<void()> onUpdate, engine::CancellationToken lifetime)> subscribeQueenStateUpdate;
  // Whether the queen accepts food now.
  std::function<bool()> isQueenEatActive;
  // The queen's feeding work space.
  std::function<WorkSpace*()> queenWorkSpace;

  // ---- enemies --------------------------------------------------------------------------------
  // Whether the scene has an enemy registry at all.
  std::function<bool()> hasEnemyRegistry;
  // The enemy the battle ants should go for, if any.
  std::function<std::optional<TargetEnemy>()> activeEnemy;

  // ---- dig points -----------------------------------------------------------------------------
  // The dig point of the gem-room unlock area being dug.
  std::function<WorkSpace*()> gemRoomDigPoint;
  // The dig point the unlock registry offers.
  std::function<WorkSpace*()> unlockDigPoint;

  // ---- the player ant -------------------------------------------------------------------------
  // The scene's player ant (inactive ones included), which gets the Player upgrade buffs.
  std::function<Worker*()> playerAnt;

  static AntsManagerServices& Current() { return engine::Engine::Current().Statics<AntsManagerServices>(); }
};

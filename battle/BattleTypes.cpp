/*
 * Registers the battle components with the engine's type table, one call per class, so a new
 * component that content files name needs its include and its own call here. BattleState and
 * DamageManager have no call because they are plain objects that units create in code.
 */
#include "battle/BattleTypes.h"

#include "battle/AntNest.h"
#include "battle/BattleAnt.h"
#include "battle/BattleAntSpawner.h"
#include "battle/BattleEnemy.h"
#include "battle/BattleEnemySpawner.h"
#include "battle/BattleGameManager.h"
#include "battle/BattleTutorial.h"
#include "battle/BattleUnit.h"
#include "battle/HitPointView.h"
#include "battle/ToBattleUI.h"
#include "engine/core/ComponentType.h"

void RegisterBattleTypes() {
  engine::ComponentTypes::Register<BattleUnit>();
  engine::ComponentTypes::Register<BattleAnt>();
  engine::ComponentTypes::Register<BattleEnemy>();
  engine::ComponentTypes::Register<AntNest>();
  engine::ComponentTypes::Register<BattleAntSpawner>();
  engine::ComponentTypes::Register<HP::HitPointView>();
  engine::ComponentTypes::Register<BattleGameManager>();
  engine::ComponentTypes::Register<BattleEnemySpawner>();
  engine::ComponentTypes::Register<BattleTutorial>();
  engine::ComponentTypes::Register<ToBattleUI>();
}

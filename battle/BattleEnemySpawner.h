#pragma once
// The battle scene's enemy spawner. Enemy waves are not built yet: it makes no enemy.

#include <functional>
#include <string>

#include "battle/BattleEnemy.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"

class BattleEnemySpawner : public engine::Component {
  ENGINE_COMPONENT(BattleEnemySpawner)
 public:
  engine::ResourceRef<engine::GameObject> battleEnemyTemplate;

  void Fields(engine::FieldVisitor& f) override { f("battleEnemyTemplate", battleEnemyTemplate); }

  // Always null.
  BattleEnemy* Spawn(const std::string& type, std::function<void()> onDieAction) {
    (void)type;
    (void)onDieAction;
    return nullptr;
  }
  void GameStart() {}
};

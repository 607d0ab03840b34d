#pragma once
// Makes the arena's ant units: copies of one object template, placed at the spawner's own
// position.

#include "battle/BattleAnt.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"

class BattleAntSpawner : public engine::Component {
  ENGINE_COMPONENT(BattleAntSpawner)
 public:
  engine::ResourceRef<engine::GameObject> battleAntTemplate;  // its root carries the BattleAnt

  void Fields(engine::FieldVisitor& f) override { f("battleAntTemplate", battleAntTemplate); }

  // A new copy under the spawner, holding its own copy of `state`, shown; null (logged) when
  // the template is missing or has no BattleAnt at its root.
  BattleAnt* Spawn(const BattleState& state, bool playerFlag);
};

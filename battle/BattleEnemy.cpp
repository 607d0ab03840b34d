/*
 * Joins a separately made model to the enemy unit, then takes the statistics.
 */
#include "battle/BattleEnemy.h"

#include "engine/core/GameObject.h"

void BattleEnemy::Init(engine::Animator& enemyModel, const BattleState& state) {
  engine::GameObject* model = enemyModel.gameObject();
  model->SetParent(gameObject(), false);
  // A local position counts from the parent, so this has to follow SetParent.
  model->transform().SetLocalPosition(engine::Vec3::Zero);
  model->SetActive(true);
  animator = &enemyModel;
  InitState(state);
}

#pragma once
// An enemy unit of the battle arena; its model, with the model's animation, is handed to it.

#include "battle/BattleUnit.h"

class BattleEnemy : public BattleUnit {
  ENGINE_COMPONENT(BattleEnemy)
 public:
  // Puts `enemyModel`'s object under the unit at its origin, shows it, animates the unit with it
  // and takes the statistics.
  void Init(engine::Animator& enemyModel, const BattleState& state);
};

/*
 * Sets up the nest's damage handling on a state shared with the caller.
 */
#include "battle/AntNest.h"

void AntNest::Init(std::shared_ptr<BattleState> state) {
  state_ = std::move(state);
  // `state` is empty after the move, so `state_` is passed on.
  damageManager_ = std::make_unique<DamageManager>(*gameObject(), animator, state_);
}

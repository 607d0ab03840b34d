/*
 * Adds the body object and the player flag to what BattleUnit provides.
 */
#include "battle/BattleAnt.h"

void BattleAnt::Fields(engine::FieldVisitor& f) {
  BattleUnit::Fields(f);
  f("antRenderer", antRenderer);
}

void BattleAnt::Init(const BattleState& state, bool playerFlag) {
  isPlayer_ = playerFlag;
  InitState(state);
}

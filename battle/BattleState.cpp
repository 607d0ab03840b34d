/*
 * Fills a fighter's statistics from the balance data or from a plain hit-point count. The
 * constructor that takes only a worker type starts from BattleState(0), looks up the data instance
 * and assigns the result of the two-argument constructor. That assignment is memberwise and keeps
 * the maximum, whereas copy construction resets it.
 */
#include "battle/BattleState.h"

#include "data/LevelDesigner.h"
#include "engine/core/Log.h"

BattleState::BattleState(WorkerType workerType, const LevelDesigner& data) {
  const LevelDesigner::States* stats = data.GetDefaultAntInfo(workerType);
  const LevelDesigner::UpgradeInfo* track = data.GetUpgradeInfo(workerType);
  if (!stats || !track) {
    AttackSpeed = 0;  // refused by any unit it is given to
    return;
  }
  const LevelDesigner::BuffRates& rates = data.GetBuffRates();
  const LevelDesigner::BuffCounts steps = track->GetCurrentBuffStates();
  Level = static_cast<float>(track->BeginUpgradeLevel());
  // With base 20, 3 steps and a rate of 5, both become 35.
  MaxHitPoint = HitPoint = stats->hp + static_cast<float>(steps.hp * rates.hpRate);
  AttackDamage = stats->attack + static_cast<float>(steps.attack * rates.atkRate);
  AttackSpeed = stats->attackSpeed;
  MoveSpeed = stats->moveSpeed + static_cast<float>(steps.moveSpeed) * rates.moveSpeedRate;
}

BattleState::BattleState(WorkerType workerType) : BattleState(0) {
  const LevelDesigner* data = LevelDesigner::Instance();
  if (!data) {
    engine::Log::Error("BattleState: no balance data (LevelDesigner); the statistics stay empty");
    AttackSpeed = 0;
    return;
  }
  *this = BattleState(workerType, *data);
}

// A source at 30 of 100 gives a copy at 30 of 30.
BattleState::BattleState(const BattleState& state)
    : Level(state.Level),
      MaxHitPoint(state.HitPoint),
      HitPoint(state.HitPoint),
      AttackDamage(state.AttackDamage),
      AttackSpeed(state.AttackSpeed),
      MoveSpeed(state.MoveSpeed) {}

BattleState::BattleState(int hp)
    : MaxHitPoint(static_cast<float>(hp)), HitPoint(static_cast<float>(hp)) {}

#pragma once
// The statistics of one fighter in the battle arena: level, hit points and their maximum, the
// damage of one hit, hits per second and walking speed. Units share theirs with their damage
// manager, which lowers HitPoint.

#include "data/ColonyTypes.h"

class LevelDesigner;

class BattleState {
 public:
  float Level = 0;
  float MaxHitPoint = 0;
  float HitPoint = 0;
  float AttackDamage = 0;  // hit points taken from the target per hit
  float AttackSpeed = 1;   // attacks per second
  float MoveSpeed = 0;     // navigation speed

  // From the balance data: the ant type's base statistics plus the gains of its owned upgrade
  // steps (hit points, attack, move speed; attack speed has no upgrade). A type the data lacks
  // is logged by the data and gives the base values of BattleState(0) with AttackSpeed 0.
  BattleState(WorkerType workerType, const LevelDesigner& data);
  explicit BattleState(WorkerType workerType);
  // A copy at full health: its maximum is the source's current hit points.
  BattleState(const BattleState& state);
  // Something that only takes damage, such as the nest.
  explicit BattleState(int hp);

  BattleState& operator=(const BattleState&) = default;
};

#pragma once
// A fighter of the battle arena, ant or enemy. It does nothing until it is given its statistics
// (InitState) and a target (SetTarget). Then it walks to the target, renewing the destination
// every frame, and once the target is within reach it strikes: the agent stops and yields to no
// one, and 1 / AttackSpeed seconds later it recovers and walks on; the hit itself lands half a
// second into the swing, if the target still counts then. Both timers run on scaled time.
//
// Reach: the path left to the target is at most the larger of (stopping distance + attackRange)
// and 1. It is judged on the path the crowd computed for the last destination, before the
// destination is renewed (a renewed destination is searched again at the next navigation step).

#include <memory>
#include <optional>

#include "battle/BattleState.h"
#include "battle/DamageManager.h"
#include "battle/HitPointView.h"
#include "battle/IDamageable.h"
#include "engine/animation/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/navigation/NavMeshAgent.h"

class BattleUnit : public engine::Component, public IDamageable {
  ENGINE_COMPONENT(BattleUnit)
 public:
  static constexpr float HitDelay = 0.5f;         // seconds into a swing when the hit lands
  static constexpr int StrikingPriority = -1000;  // avoidance priority while striking
  static constexpr float MinimumReach = 1.0f;
  static constexpr float AnimationCatchUp = 30.0f;  // the walk animation reaches its speed in 1/30 s
  static constexpr int HitEffect = 0;               // effect and 2D sound clip of a hit
  static constexpr int HitSound = 0;
  static constexpr float HitEffectDistance = 3.0f;  // in front of the unit, toward the camera

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<engine::NavMeshAgent> nav;
  engine::Handle<engine::Animator> animator;
  engine::Handle<HP::HitPointView> hpView;
  float moveAnimationSpeedOffset = 0;  // walk animation speed = rate x movement speed + offset
  float moveAnimationSpeedRate = 1;
  float attackRange = 0.1f;  // added to the agent's stopping distance for the reach

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;

  // ---- IDamageable -----------------------------------------------------------------------------
  bool IsActive() const override;
  // Damage through the damage manager (none before InitState), then the hit effect, the hit
  // sound and, with a bar and a record, the bar's animation.
  void TakeDamage(float damage) override;
  engine::Transform& Placement() const override { return transform(); }

  // ---- set-up and commands ---------------------------------------------------------------------
  // Keeps a full-health copy of `state` and makes the damage manager. A record whose attack
  // speed is not above 0 is refused with an error naming the unit, which then stays idle.
  void InitState(const BattleState& state);
  DamageManager* DamageSystem() const { return damageManager_.get(); }
  // The unit's own record; null before InitState.
  const BattleState* State() const { return state_.get(); }
  // With a target: walks to it at MoveSpeed. Without one (null): stops, and the walk animation
  // heads for 0 at once.
  void SetTarget(IDamageable* target);
  IDamageable* Target() const { return target_.Get(); }
  // Moves the object, and the agent with it when it can move.
  void SetPosition(engine::Vector3 pos);
  void SetDefaultNavPriority(int priority);
  int DefaultNavPriority() const { return defaultNavPriority_; }
  // Agent speed; a speed of 0 or less stops the agent. Skipped when it cannot move.
  void SetNavSpeed(float speed);
  void SetNavDestination(const engine::Transform& placement);
  void UpdateMoveAnimationSpeed(float speed);
  float CurrentMoveAnimationSpeed() const { return currentMoveAnimationSpeed_; }
  // The agent exists, is enabled and stands on the navigation mesh.
  bool CanMove() const;
  void Attack();
  bool IsAttacking() const { return isAttacking_; }

  // The farthest path left at which a unit strikes.
  static float Reach(float stoppingDistance, float attackRange);

 private:
  // The path left to the last destination, once the crowd has a path (or has arrived) for it.
  std::optional<float> PathLeft() const;

  std::unique_ptr<DamageManager> damageManager_;
  std::shared_ptr<BattleState> state_;
  DamageableRef target_;
  bool isAttacking_ = false;
  bool hasDestination_ = false;  // a destination was accepted since the last target change
  int defaultNavPriority_ = 50;
  float currentMoveAnimationSpeed_ = 0;
};

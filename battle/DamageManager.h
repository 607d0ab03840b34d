#pragma once
// Keeps the hit points of one unit or nest and its death: damage lowers the shared record's
// HitPoint (not clamped), and at 0 or less the keeper turns inactive, sets "IsDie" on the
// animation and hides the owner one second of real time later.

#include <memory>

#include "battle/BattleState.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/flow/Reactive.h"

class DamageManager {
 public:
  static constexpr float HideDelay = 1.0f;  // seconds of real time from death to hiding
  static int IsDieId();                     // "IsDie"

  // `animator` may be empty.
  DamageManager(engine::GameObject& owner, engine::Handle<engine::Animator> animator,
                std::shared_ptr<BattleState> state);

  // True from construction until death; observers hear the change to false.
  const engine::ReactiveProperty<bool>& IsActive() const { return isActive_; }
  bool IsActiveNow() const { return isActive_.Value(); }
  const BattleState& State() const { return *state_; }

  // Ignored once dead.
  void TakeDamage(float damage);
  void Die();

 private:
  engine::Handle<engine::GameObject> owner_;
  engine::Handle<engine::Animator> animator_;
  std::shared_ptr<BattleState> state_;
  engine::ReactiveProperty<bool> isActive_{true};
};

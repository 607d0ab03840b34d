#pragma once
// The ants' nest in the battle arena: it only takes damage. Inactive until Init, so units sent
// to it before then walk there and never strike.

#include <memory>

#include "battle/BattleState.h"
#include "battle/DamageManager.h"
#include "battle/IDamageable.h"
#include "engine/animation/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

class AntNest : public engine::Component, public IDamageable {
  ENGINE_COMPONENT(AntNest)
 public:
  engine::Handle<engine::Animator> animator;

  void Fields(engine::FieldVisitor& f) override { f("animator", animator); }

  // Keeps `state` itself (no copy): the caller sees the nest's hit points fall.
  void Init(std::shared_ptr<BattleState> state);
  DamageManager* DamageSystem() const { return damageManager_.get(); }

  bool IsActive() const override { return damageManager_ && damageManager_->IsActiveNow(); }
  // No effect, sound or bar.
  void TakeDamage(float damage) override {
    if (damageManager_) damageManager_->TakeDamage(damage);
  }
  engine::Transform& Placement() const override { return transform(); }

 private:
  std::unique_ptr<DamageManager> damageManager_;
  std::shared_ptr<BattleState> state_;
};

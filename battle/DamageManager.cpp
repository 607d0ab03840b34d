/*
 * Lowers the shared record's hit points and plays out the death once they run out. TakeDamage
 * calls Die, which turns the keeper inactive, switches the animation and schedules the hiding of
 * the owner.
 */
#include "battle/DamageManager.h"

#include "engine/core/Engine.h"
#include "engine/flow/TweenScheduler.h"

int DamageManager::IsDieId() {
  static const int id = engine::Animator::StringToHash("IsDie");
  return id;
}

DamageManager::DamageManager(engine::GameObject& owner, engine::Handle<engine::Animator> animator,
                             std::shared_ptr<BattleState> state)
    : owner_(&owner), animator_(std::move(animator)), state_(std::move(state)) {}

void DamageManager::TakeDamage(float damage) {
  if (!isActive_.Value()) return;
  // With 5 left, a hit of 8 leaves -3 and kills.
  state_->HitPoint -= damage;
  if (state_->HitPoint <= 0) Die();
}

void DamageManager::Die() {
  // Set first, so that damage arriving from here on is ignored by TakeDamage.
  isActive_.SetValue(false);
  if (engine::Animator* animator = animator_.Get()) animator->SetBool(IsDieId(), true);
  engine::GameObject* owner = owner_.Get();
  if (!owner) return;
  const engine::Handle<engine::GameObject> hidden = owner_;
  // Real time: a paused battle still clears its dead.
  engine::Tweens()
      .DelayedCall(HideDelay,
                   [hidden] {
                     if (engine::GameObject* object = hidden.Get()) object->SetActive(false);
                   })
      .SetUpdate(true)
      .SetLink(owner->destroyToken());
}

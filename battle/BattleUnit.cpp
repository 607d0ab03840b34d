/*
 * Runs a fighter's cycle of walking, striking and recovering. Update drives it: while the unit and
 * its target are active and no swing is under way, it either calls Attack, when the path left is
 * within reach, or renews the destination. Attack sets isAttacking_, which holds Update back until
 * a delayed call clears it, and a second delayed call delivers the damage. InitState must come
 * before SetTarget, because SetTarget takes the walking speed from the record. The record is
 * shared with the damage manager, so the hit points it lowers are the ones TakeDamage shows on the
 * bar.
 */
#include "battle/BattleUnit.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/flow/Time.h"
#include "engine/core/Engine.h"
#include "engine/flow/TweenScheduler.h"
#include "shell/EffectManager.h"
#include "shell/SoundManager.h"

namespace {

constexpr const char* kSpeed = "Speed";
constexpr const char* kAttackTrigger = "AttackTrigger";

}  // namespace

void BattleUnit::Fields(engine::FieldVisitor& f) {
  f("nav", nav);
  f("animator", animator);
  f("hpView", hpView);
  f("moveAnimationSpeedOffset", moveAnimationSpeedOffset);
  f("moveAnimationSpeedRate", moveAnimationSpeedRate);
  f("attackRange", attackRange, engine::AtLeast(0));
}

void BattleUnit::Awake() {
  // Attack overwrites the agent's priority, so the scene's value is kept for the recovery to put
  // back.
  if (const engine::NavMeshAgent* agent = nav.Get()) defaultNavPriority_ = agent->avoidancePriority();
}

void BattleUnit::Update() {
  const engine::NavMeshAgent* agent = nav.Get();
  // Runs ahead of the checks so that the animation keeps following the agent for a dead or idle
  // unit too.
  UpdateMoveAnimationSpeed(agent ? glm::length(agent->velocity()) : 0.0f);
  if (!IsActive()) return;
  IDamageable* target = target_.Get();
  if (!target || !target->IsActive() || isAttacking_ || !CanMove()) return;
  if (const std::optional<float> left = PathLeft()) {
    if (*left <= Reach(agent->stoppingDistance(), attackRange)) {
      Attack();
      return;
    }
  }
  SetNavDestination(target->Placement());
}

bool BattleUnit::IsActive() const { return damageManager_ && damageManager_->IsActiveNow(); }

void BattleUnit::TakeDamage(float damage) {
  // Comes first so that the bar below reads the lowered hit points.
  if (damageManager_) damageManager_->TakeDamage(damage);
  if (EffectManager* effects = EffectManager::Main()) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 forward = camera ? camera->forward() : engine::Vec3::Forward;
    // The camera looks along forward, so the negative factor moves the effect 3 units from the
    // unit back toward the viewer.
    const engine::Vector3 toCamera = forward * -HitEffectDistance;
    effects->Play(HitEffect, transform().position() + toCamera, toCamera);
  }
  if (SoundManager* sound = SoundManager::Main()) sound->PlayClipFrom2DSpeaker(HitSound);
  // Before InitState there is no record to show.
  HP::HitPointView* view = hpView.Get();
  if (view && state_) {
    view->PlayGaugeAnimation(static_cast<int>(state_->HitPoint), static_cast<int>(state_->MaxHitPoint));
  }
}

void BattleUnit::InitState(const BattleState& state) {
  // Written as a negated comparison so that NaN is refused as well as 0 and negative values.
  if (!(state.AttackSpeed > 0)) {
    engine::Log::ErrorF("BattleUnit on '{}': attack speed {} is not above 0 (its recovery lasts 1 / attack speed); "
                        "the unit stays idle",
                        gameObject()->Path(), state.AttackSpeed);
    return;
  }
  state_ = std::make_shared<BattleState>(state);
  damageManager_ = std::make_unique<DamageManager>(*gameObject(), animator, state_);
}

void BattleUnit::SetTarget(IDamageable* target) {
  target_ = DamageableRef(target);
  // A distance measured for the old target must not count for the new one.
  hasDestination_ = false;
  if (target) {
    SetNavSpeed(state_ ? state_->MoveSpeed : 0.0f);
    SetNavDestination(target->Placement());
  } else {
    SetNavSpeed(0);
    UpdateMoveAnimationSpeed(0);
  }
}

void BattleUnit::SetPosition(engine::Vector3 pos) {
  transform().SetPosition(pos);
  if (CanMove()) nav->Warp(pos);
}

void BattleUnit::SetDefaultNavPriority(int priority) {
  defaultNavPriority_ = priority;
  if (engine::NavMeshAgent* agent = nav.Get()) agent->SetAvoidancePriority(priority);
}

void BattleUnit::SetNavSpeed(float speed) {
  if (!CanMove()) return;
  nav->SetSpeed(speed);
  nav->SetIsStopped(speed <= 0);
}

void BattleUnit::SetNavDestination(const engine::Transform& placement) {
  if (!CanMove()) return;
  if (nav->SetDestination(placement.position())) hasDestination_ = true;
}

void BattleUnit::UpdateMoveAnimationSpeed(float speed) {
  const float wanted = moveAnimationSpeedRate * speed + moveAnimationSpeedOffset;
  // At 60 frames a second t is 30 / 60 = 0.5, half the gap per frame. From 1/30 s up the clamp
  // holds it at 1, so a long frame lands on the wanted speed without overshooting.
  const float t = std::clamp(engine::Time::deltaTime() * AnimationCatchUp, 0.0f, 1.0f);
  currentMoveAnimationSpeed_ += (wanted - currentMoveAnimationSpeed_) * t;
  if (engine::Animator* model = animator.Get()) model->SetFloat(kSpeed, currentMoveAnimationSpeed_);
}

bool BattleUnit::CanMove() const {
  const engine::NavMeshAgent* agent = nav.Get();
  return agent && agent->enabled() && agent->isOnNavMesh();
}

void BattleUnit::Attack() {
  if (isAttacking_) return;
  isAttacking_ = true;
  if (engine::NavMeshAgent* agent = nav.Get()) agent->SetAvoidancePriority(StrikingPriority);
  SetNavSpeed(0);
  if (engine::Animator* model = animator.Get()) model->SetTrigger(kAttackTrigger);
  if (IDamageable* target = target_.Get()) transform().LookAt(target->Placement().position());

  const engine::Handle<BattleUnit> self(this);
  // InitState refuses speeds not above 0, so the divisor is never 0; a speed of 0.8 gives 1.25 s.
  const float recovery = state_ ? 1.0f / state_->AttackSpeed : 1.0f;
  engine::Tweens()
      .DelayedCall(recovery,
                   [self] {
                     BattleUnit* unit = self.Get();
                     if (!unit) return;
                     if (engine::NavMeshAgent* agent = unit->nav.Get()) {
                       agent->SetAvoidancePriority(unit->defaultNavPriority_);
                     }
                     unit->isAttacking_ = false;
                     unit->SetNavSpeed(unit->state_ ? unit->state_->MoveSpeed : 0.0f);
                   })
      .SetLink(gameObject()->destroyToken());
  // Taken at the start of the swing, so a SetTarget during the delay does not redirect the hit.
  const DamageableRef struck = target_;
  engine::Tweens()
      .DelayedCall(HitDelay,
                   [self, struck] {
                     BattleUnit* unit = self.Get();
                     IDamageable* target = struck.Get();
                     if (!unit || !target || !target->IsActive()) return;
                     target->TakeDamage(unit->state_ ? unit->state_->AttackDamage : 0.0f);
                   })
      .SetLink(gameObject()->destroyToken());
}

// A stopping distance of 0.5 and a range of 0.1 make 0.6, raised to 1; 2 and 0.1 make 2.1.
float BattleUnit::Reach(float stoppingDistance, float range) { return std::max(stoppingDistance + range, MinimumReach); }

// No value means the distance is not known yet; Update then renews the destination instead of
// striking.
std::optional<float> BattleUnit::PathLeft() const {
  const engine::NavMeshAgent* agent = nav.Get();
  if (!agent || !hasDestination_ || agent->pathPending()) return std::nullopt;
  const float left = agent->remainingDistance();
  if (!std::isfinite(left)) return std::nullopt;
  return left;
}

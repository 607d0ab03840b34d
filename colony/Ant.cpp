#include "colony/Ant.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "colony/AntsManager.h"
#include "engine/flow/CompletionSource.h"
#include "engine/flow/FrameWait.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/flow/Time.h"

namespace {

constexpr float kTurnRate = 30.0f;   // look-target turning, per second of scaled time
constexpr float kLeanRate = 15.0f;   // avatar leaning, per second of scaled time
constexpr float kWallBandMin = 0.0f;  // world z band where ants walk on the wall facing +z
constexpr float kWallBandMax = 0.2f;

// Parents an object under the ants manager's object, or at the scene root without one, so it
// no longer follows the ant's rotation.
void DetachFromAnt(engine::GameObject& object) {
  AntsManager* manager = AntsManager::Main();
  object.SetParent(manager ? manager->gameObject() : nullptr, true);
}

// Puts back what a Battle wait changed, also when the wait is cancelled with the ant alive.
struct BattleWaitScope {
  engine::Handle<Ant> ant;
  ~BattleWaitScope() {
    Ant* self = ant.Get();
    if (!self) return;
    self->IsWaitingAnimation = false;
    if (engine::NavMeshAgent* agent = self->nav.Get()) agent->SetIsStopped(false);
  }
};

}  // namespace

int Ant::MotionNumberId() {
  static const int id = engine::Animator::StringToHash("MotionNumber");
  return id;
}

int Ant::SpeedId() {
  static const int id = engine::Animator::StringToHash("Speed");
  return id;
}

void Ant::Fields(engine::FieldVisitor& f) {
  f("nav", nav);
  f("animator", animator);
  f("avatarParent", avatarParent);
  f("levelEquipments", levelEquipments);
  f("isAutoUpdateAvatar", isAutoUpdateAvatar);
  f("myLevel", myLevel);
}

void Ant::Awake() { SetUpAnt(); }

void Ant::SetUpAnt() {
  Ct = gameObject()->destroyToken();
  IsPlayer = CompareTag("Player");
  if (engine::GameObject* avatar = avatarParent.Get()) DetachFromAnt(*avatar);
  if (levelSubscribed_) return;
  if (LevelValue* level = myLevel.Get()) {
    levelSubscribed_ = true;
    const engine::Handle<Ant> self(this);
    level->Subscribe(
        [self](int value) {
          Ant* ant = self.Get();
          if (ant && ant->isAutoUpdateAvatar) ant->UpdateAvatar(value);
        },
        *gameObject());
  }
}

// ---- derived ---------------------------------------------------------------------------------

bool Ant::IsActive() const {
  const LevelValue* level = myLevel.Get();
  return level && level->Value() > 0;
}

bool Ant::IsNavOnLine() const {
  const engine::NavMeshAgent* agent = nav.Get();
  return agent && agent->isOnNavMesh();
}

float Ant::MoveSpeed() const {
  const engine::NavMeshAgent* agent = nav.Get();
  return agent ? engine::Vec3::Magnitude(agent->velocity()) : 0.0f;
}

// ---- frame -----------------------------------------------------------------------------------

void Ant::Update() {
  // One read of the agent and its velocity serves the frame: turning and the animator's speed
  // neither move nor remove the agent.
  const engine::NavMeshAgent* agent = nav.Get();
  const float speed = agent ? engine::Vec3::Magnitude(agent->velocity()) : 0.0f;
  TurnToLookTarget(speed);
  if (engine::Animator* body = animator.Get()) body->SetFloat(SpeedId(), speed * 0.5f + 1.0f);
  CheckArrival(agent);
}

void Ant::TurnToLookTarget(float speed) {
  engine::Transform& self = transform();
  const float factor = std::min(engine::Time::deltaTime() * kTurnRate, 1.0f);
  const engine::GameObject* target = LookTarget.Get();
  const bool looks = target && speed <= 0.0f;
  const SettledTurn now{self.worldVersion(), looks ? target->transform().worldVersion() : 0, factor};
  if (now == settledTurn_) return;
  settledTurn_ = TurnOnce(looks ? target : nullptr, factor) ? SettledTurn{} : now;
}

bool Ant::TurnOnce(const engine::GameObject* target, float factor) {
  engine::Transform& self = transform();
  const engine::Quaternion current = self.rotation();
  if (target) {
    engine::Vector3 direction = engine::Vec3::Normalized(target->transform().position() - self.position());
    direction.y = 0.0f;
    if (!(engine::Vec3::Magnitude(direction) > 0.0f)) return false;
    return TurnTo(engine::Quat::Slerp(current, lookRotation_(direction), factor), current);
  }
  // Keeps the heading and removes any roll.
  return TurnTo(engine::Quat::Slerp(current, lookRotation_(current * engine::Vec3::Forward, engine::Vec3::Up), factor),
                current);
}

bool Ant::TurnTo(const engine::Quaternion& rotation, const engine::Quaternion& current) {
  // Most ants already face where they turn to: writing the same rotation again only costs.
  if (rotation == current) return false;
  transform().SetRotation(rotation);
  return true;
}

void Ant::CheckArrival(const engine::NavMeshAgent* agent) {
  // The cheap tests first; none of them changes anything.
  if (!arrivalCallsMayWait_ || IsWaitingAnimation) return;
  if (!arrivalCallHeld_ && arrivalCalls_.Empty()) {
    arrivalCallsMayWait_ = false;
    return;
  }
  if (!agent || agent->pathPending()) return;
  if (!agent->RemainingDistanceAtMost(agent->stoppingDistance() * 2.0f)) return;
  // This walk has arrived: a walk its callbacks start must not cancel it.
  walk_ = engine::CancellationSource();
  ++walkNumber_;
  arrivalCallHeld_ = false;  // the fire takes the call; one its callbacks add says so again
  arrivalCalls_.InvokeSwapped();
  OnNavMoveCompleted();
}

void Ant::LateUpdate() { FollowWithAvatar(); }

void Ant::FollowWithAvatar() {
  engine::GameObject* avatar = avatarParent.Get();
  if (!avatar) return;
  const engine::Transform& self = transform();
  engine::Transform& body = avatar->transform();
  const float weight = std::min(engine::Time::deltaTime() * kLeanRate, 1.0f);
  const SettledFollow now{self.worldVersion(), body.worldVersion(), weight};
  if (now == settledFollow_) return;
  // Everything is read before the avatar is written, while the world values just checked are
  // current: moving the avatar changes none of them.
  const engine::Vector3 position = self.position();
  const engine::Vector3 forward = self.forward();
  const engine::Quaternion current = body.rotation();
  body.SetPosition(position);
  const bool onWall = position.z > kWallBandMin && position.z < kWallBandMax;
  const engine::Vector3 normal = onWall ? engine::Vec3::Forward : engine::Vec3::Up;
  const engine::Vector3 along = engine::Vec3::Normalized(forward - normal * engine::Vec3::Dot(normal, forward));
  const engine::Quaternion lean = lookRotation_(along, normal);
  const engine::Quaternion leaned = engine::Quat::Lerp(current, lean, weight);
  // Once leaned, an ant that keeps its heading leaves the avatar's rotation alone.
  if (leaned != current) {
    body.SetRotation(leaned);
    settledFollow_ = SettledFollow{};
  } else {
    settledFollow_ = SettledFollow{now.ant, body.worldVersion(), weight};
  }
}

// ---- walking ---------------------------------------------------------------------------------

void Ant::BeginWalk() {
  // Cancelling removes the earlier walk's callback and ends its task; Clear drops any other.
  engine::CancellationSource previous = std::exchange(walk_, engine::CancellationSource());
  previous.Cancel();
  arrivalCalls_.Clear();
  arrivalCallsMayWait_ = false;  // a fire under way keeps only what it took, and that is not waiting
  arrivalCallHeld_ = false;
  ++walkNumber_;
  walkSetOff_ = false;
}

void Ant::SetOff(const engine::Vector3& destination) {
  BeginWalk();
  walkSetOff_ = nav->SetDestination(destination);
  walkMeshPoint_ = nav->destination();
}

void Ant::AddArrivalCall(std::function<void()> call, const engine::CancellationToken& lifetime) {
  arrivalCalls_.Add(std::move(call), lifetime);
  arrivalCallsMayWait_ = true;
  arrivalCallHeld_ = false;  // another lifetime may end and take the call out unseen
}

bool Ant::IsStillWalking(std::uint64_t number, bool callsBack) const {
  if (number != walkNumber_ || _beginMotion != Motion::Move || IsWaitingAnimation) return false;
  if (arrivalCalls_.Empty() == callsBack) return false;
  const engine::NavMeshAgent* agent = nav.Get();
  return walkSetOff_ && agent && (agent->pathPending() || agent->hasPath()) && agent->destination() == walkMeshPoint_;
}

engine::Task<> Ant::MoveToAsync(engine::Vector3 destination, engine::CancellationToken ct) {
  if (!IsNavOnLine()) co_return;
  SetOff(destination);
  co_await SetMotionAsync(Motion::Move, ct);
}

engine::Task<> Ant::MoveToActionAsync(engine::Vector3 destination, std::function<void()> onArrived,
                                      engine::CancellationToken ct) {
  if (!IsNavOnLine()) {
    BeginWalk();
    WarpTo(destination);
    if (onArrived) onArrived();
    co_return;
  }
  engine::Task<> walking = MoveToAsync(destination, ct);
  // Taken after MoveToAsync began this walk; also ends with the ant.
  const engine::CancellationSource walk = engine::CancellationSource::CreateLinked({walk_.Token(), ct, Ct});
  co_await std::move(walking);
  // A walk replaced while it waited for its motion adds nothing: the token is already cancelled.
  engine::CompletionSource<> arrived;
  AddArrivalCall(
      [onArrived = std::move(onArrived), arrived]() mutable {
        arrived.TrySetResult();
        if (onArrived) onArrived();
      },
      walk.Token());
  co_await arrived.GetTask(walk.Token());
}

void Ant::StartMoveToAction(engine::Vector3 destination, std::function<void()> onArrived, const char* label) {
  if (!IsNavOnLine() || !SetsMotionAtOnce(Motion::Move)) {
    engine::Forget(MoveToActionAsync(destination, std::move(onArrived), Ct), engine::ForgetOptions(label).OnCanceled([] {}));
    return;
  }
  // What the task does up to its wait for the arrival, which nobody here awaits. Its walk token
  // only ever ends the call where the next walk clears the list anyway, so the ant's own will do.
  SetOff(destination);
  SetMotionAtOnce(Motion::Move);
  if (!onArrived) onArrived = [] {};  // the call counts as waiting, as the task's would
  AddArrivalCall(std::move(onArrived), Ct);
  // Ct ends only as the ant's object is destroyed, after which the ant runs no more frames: the
  // call stays until it fires or the next walk begins (unless Ct had ended and it was not added).
  arrivalCallHeld_ = !arrivalCalls_.Empty();
}

void Ant::StartMoveTo(engine::Vector3 destination, const char* label) {
  if (!IsNavOnLine()) return;
  if (!SetsMotionAtOnce(Motion::Move)) {
    engine::Forget(MoveToAsync(destination, Ct), label);
    return;
  }
  SetOff(destination);
  SetMotionAtOnce(Motion::Move);
}

void Ant::MoveCancel() { engine::Forget(MoveToAsync(transform().position(), Ct), "Ant.MoveCancel"); }

void Ant::WarpTo(const engine::Vector3& position) {
  transform().SetPosition(position);
  if (engine::NavMeshAgent* agent = nav.Get()) agent->Warp(position);
}

void Ant::SetNavPriority(int priority) {
  if (engine::NavMeshAgent* agent = nav.Get()) agent->SetAvoidancePriority(priority);
}

float Ant::NavMoveDistanceForTarget(const engine::Vector3& target) {
  engine::NavMeshPath path;
  if (IsNavOnLine() && nav->CalculateCompletePath(target, path)) return GetPathLength(path);
  return std::numeric_limits<float>::max();
}

float Ant::GetPathLength(const engine::NavMeshPath& path) {
  float length = 0.0f;
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    length += engine::Vec3::Distance(path.corners[i - 1], path.corners[i]);
  }
  return length;
}

engine::Vector3 Ant::GetNextDirection(const engine::Vector3& destination) {
  engine::NavMeshAgent* agent = nav.Get();
  engine::NavMeshPath path;
  if (!agent || !agent->CalculatePath(destination, path)) return engine::Vec3::Up;
  const engine::Vector3 next = path.corners.size() > 1 ? path.corners[1] : destination;
  return engine::Vec3::Normalized(next - agent->transform().position());
}

float Ant::GetNavGoalDistance() const {
  const engine::NavMeshAgent* agent = nav.Get();
  return agent ? agent->remainingDistance() : 0.0f;
}

// ---- motion ----------------------------------------------------------------------------------

bool Ant::SetsMotionAtOnce(Motion motion) const {
  if (motion == _beginMotion || _beginMotion != Motion::Battle || IsPlayer || !animator) return true;
  const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
  return !(state.length > state.normalizedTime);
}

void Ant::SetMotionAtOnce(Motion motion) {
  if (motion == _beginMotion) return;
  _beginMotion = motion;
  if (engine::Animator* body = animator.Get()) body->SetInteger(MotionNumberId(), static_cast<int>(_beginMotion));
}

engine::Task<> Ant::SetMotionAsync(Motion motion, engine::CancellationToken ct) {
  if (SetsMotionAtOnce(motion)) {
    SetMotionAtOnce(motion);
    co_return;
  }
  _beginMotion = motion;
  {
    // The caller's token may outlive the ant: the wait also ends with the ant.
    const engine::CancellationSource linked = engine::CancellationSource::CreateLinked({ct, Ct});
    const BattleWaitScope scope{engine::Handle<Ant>(this)};
    IsWaitingAnimation = true;
    if (engine::NavMeshAgent* agent = nav.Get()) agent->SetIsStopped(true);
    co_await WaitForCurrentAnimationToEndAsync(linked.Token());
  }
  if (engine::Animator* body = animator.Get()) body->SetInteger(MotionNumberId(), static_cast<int>(_beginMotion));
}

engine::Task<> Ant::WaitForCurrentAnimationToEndAsync(engine::CancellationToken ct) {
  const engine::Handle<engine::Animator> body = animator;
  if (!body) co_return;
  const int state = body->GetCurrentAnimatorStateInfo(0).fullPathHash;
  // A hidden or disabled animator stands still, and another state means this one has ended.
  while (body && body->isActiveAndEnabled()) {
    const engine::AnimatorStateInfo current = body->GetCurrentAnimatorStateInfo(0);
    if (current.fullPathHash != state || current.normalizedTime >= 1.0f) break;
    co_await engine::NextFrame(ct);
  }
}

void Ant::SetLookTarget(engine::GameObject* target) { LookTarget = target; }

// ---- level and equipment ---------------------------------------------------------------------

void Ant::UpdateAvatar(int level) {
  const int count = static_cast<int>(levelEquipments.size());
  if (count == 0) return;
  const int shown = std::min(level, count - 1);
  for (int i = 0; i < count; ++i) {
    if (engine::GameObject* equipment = levelEquipments[static_cast<std::size_t>(i)].Get()) {
      equipment->SetActive(i == shown);
    }
  }
}

bool Ant::ReachedLastEquipment() const {
  if (levelEquipments.empty()) return false;
  const LevelValue* level = myLevel.Get();
  return level && level->Value() >= static_cast<int>(levelEquipments.size()) - 1;
}

void Ant::LevelUp() {
  LevelValue* level = myLevel.Get();
  if (!level || ReachedLastEquipment()) return;
  level->SetValue(engine::Mathf::AddSaturated(level->Value(), 1));
}

void Ant::SetLevel(int value) {
  LevelValue* level = myLevel.Get();
  if (!level || ReachedLastEquipment()) return;
  level->SetValue(value);
}

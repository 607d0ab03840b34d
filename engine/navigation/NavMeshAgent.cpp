/*
 * Holds an agent's settings and passes its movement calls on to the navigation world it is
 * registered with. While world_ is null, requests return false and distance and velocity read as
 * zero, but setters still store their values. Calls that may stop the agent outside the navigation
 * step follow one order: read the speed, make the change, then let TellIfHalted compare.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>

#include "engine/navigation/NavigationWorld.h"

namespace engine {

void NavMeshAgent::Fields(FieldVisitor& f) {
  f("speed", speed_);
  f("angularSpeed", angularSpeed_);
  f("acceleration", acceleration_);
  f("stoppingDistance", stoppingDistance_);
  f("radius", radius_);
  f("height", height_);
  f("avoidancePriority", avoidancePriority_);
  f("autoBraking", autoBraking_);
  f("baseOffset", baseOffset_);
  f("updateRotation", updateRotation_);
}

void NavMeshAgent::OnEnable() { nav::NavigationWorld::Get().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
  if (!world_) return;
  // Read before the removal, since leaving the crowd drops the velocity to zero.
  const float speedBefore = Vec3::Magnitude(velocity());
  world_->RemoveAgent(*this);
  TellIfHalted(speedBefore);
}

bool NavMeshAgent::SetDestination(const Vector3& target) { return world_ && world_->SetDestination(*this, target); }

void NavMeshAgent::ResetPath() {
  if (world_) world_->ResetPath(*this);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) {
  if (!world_) {
    path.Clear();
    return false;
  }
  return world_->CalculatePath(*this, target, path);
}

bool NavMeshAgent::CalculateCompletePath(const Vector3& target, NavMeshPath& path) {
  return CalculatePath(target, path) && path.status == NavMeshPathStatus::Complete;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (!world_) return false;
  // A warp that fails leaves the velocity as it was, so a moving agent's listener is not called.
  const float speedBefore = Vec3::Magnitude(velocity());
  const bool warped = world_->Warp(*this, position);
  TellIfHalted(speedBefore);
  return warped;
}

bool NavMeshAgent::pathPending() const { return world_ && world_->PathPending(*this); }

bool NavMeshAgent::hasPath() const { return world_ && world_->HasPath(*this); }

float NavMeshAgent::remainingDistance() const { return world_ ? world_->RemainingDistance(*this) : 0.0f; }

bool NavMeshAgent::RemainingDistanceAtMost(float distance) const {
  // Without a world the distance counts as 0, as in remainingDistance(), so a limit of 0 or more
  // gives true and a negative one false.
  return world_ ? world_->RemainingDistanceAtMost(*this, distance) : 0.0f <= distance;
}

Vector3 NavMeshAgent::velocity() const { return world_ ? world_->Velocity(*this) : Vec3::Zero; }

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped_ == stopped) return;
  // Set before the world is called, and kept without a world too. StopInPlace runs for stopping
  // and resuming alike, with stopped_ already holding the new value.
  stopped_ = stopped;
  if (!world_) return;
  const float speedBefore = Vec3::Magnitude(velocity());
  world_->StopInPlace(*this);
  TellIfHalted(speedBefore);
}

void NavMeshAgent::TellIfHalted(float speedBefore) {
  // Fires only on a drop from moving to exactly zero: 3.5 before and zero now passes 3.5 on, while
  // an agent already standing or still moving stays silent.
  if (speedBefore > 0.0f && haltListener_ && velocity() == Vec3::Zero) haltListener_(speedBefore);
}

// Hands over the whole agent rather than one value, so each setter must store its field before
// calling this.
void NavMeshAgent::PushParameters() {
  if (world_) world_->PushParameters(*this);
}

void NavMeshAgent::SetSpeed(float speed) {
  speed_ = speed;
  PushParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  acceleration_ = acceleration;
  PushParameters();
}

void NavMeshAgent::SetRadius(float radius) {
  radius_ = radius;
  PushParameters();
}

void NavMeshAgent::SetHeight(float height) {
  height_ = height;
  PushParameters();
}

void NavMeshAgent::SetAvoidancePriority(int priority) {
  // Kept within 0 to 99: 120 becomes 99 and -5 becomes 0.
  avoidancePriority_ = std::clamp(priority, 0, 99);
  PushParameters();
}

}  // namespace engine

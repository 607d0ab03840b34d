#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>

#include "engine/navigation/NavigationWorld.h"

namespace engine {

namespace {
nav::NavigationWorld& World() { return nav::NavigationWorld::Get(); }
}  // namespace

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

void NavMeshAgent::OnEnable() { World().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
  if (!registered_) return;
  const float speedBefore = Vec3::Magnitude(velocity());
  World().RemoveAgent(*this);
  TellIfHalted(speedBefore);
}

bool NavMeshAgent::SetDestination(const Vector3& target) { return registered_ && World().SetDestination(*this, target); }

void NavMeshAgent::ResetPath() {
  if (registered_) World().ResetPath(*this);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) {
  if (!registered_) {
    path.Clear();
    return false;
  }
  return World().CalculatePath(*this, target, path);
}

bool NavMeshAgent::CalculateCompletePath(const Vector3& target, NavMeshPath& path) {
  return CalculatePath(target, path) && path.status == NavMeshPathStatus::Complete;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (!registered_) return false;
  const float speedBefore = Vec3::Magnitude(velocity());
  const bool warped = World().Warp(*this, position);
  TellIfHalted(speedBefore);
  return warped;
}

bool NavMeshAgent::pathPending() const { return registered_ && World().PathPending(*this); }

bool NavMeshAgent::hasPath() const { return registered_ && World().HasPath(*this); }

float NavMeshAgent::remainingDistance() const { return registered_ ? World().RemainingDistance(*this) : 0.0f; }

bool NavMeshAgent::RemainingDistanceAtMost(float distance) const {
  return registered_ ? World().RemainingDistanceAtMost(*this, distance) : 0.0f <= distance;
}

Vector3 NavMeshAgent::velocity() const { return registered_ ? World().Velocity(*this) : Vec3::Zero; }

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  if (!registered_) return;
  const float speedBefore = Vec3::Magnitude(velocity());
  World().StopInPlace(*this);
  TellIfHalted(speedBefore);
}

void NavMeshAgent::TellIfHalted(float speedBefore) {
  if (speedBefore > 0.0f && haltListener_ && velocity() == Vec3::Zero) haltListener_(speedBefore);
}

void NavMeshAgent::PushParameters() {
  if (registered_) World().PushParameters(*this);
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
  avoidancePriority_ = std::clamp(priority, 0, 99);
  PushParameters();
}

}  // namespace engine

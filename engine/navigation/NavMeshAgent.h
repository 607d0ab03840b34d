#pragma once
// An agent walking the navigation mesh in the engine's crowd. The crowd moves it at the
// navigation step (on scaled time) and the agent writes the result to its object's transform:
// position (plus baseOffset) and, with updateRotation, facing along its velocity.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

namespace nav {
class NavigationWorld;
}

class NavMeshAgent : public Component {
  ENGINE_COMPONENT(NavMeshAgent)
 public:
  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Heads for the mesh point nearest to target (within the destination extents). False, and no
  // change, when the agent is not on the mesh or target is too far from it.
  bool SetDestination(const Vector3& target);
  // The mesh point the last successful SetDestination chose.
  Vector3 destination() const { return destination_; }
  // Drops the path; the agent slows down to a stop.
  void ResetPath();
  // Finds a path from the agent's position without following it. True for Complete and Partial.
  bool CalculatePath(const Vector3& target, NavMeshPath& path);
  // As CalculatePath, but true only for a path that reaches the target: a partial path, which
  // ends where the target's part of the mesh is nearest, is no way to the target.
  bool CalculateCompletePath(const Vector3& target, NavMeshPath& path);
  // Leaves the crowd and joins again at the mesh point nearest to position (within the
  // placement extents), dropping the path. False, and no change, when no mesh point is near.
  bool Warp(const Vector3& position);

  // True while the first path to a new destination is being searched.
  bool pathPending() const;
  // True while the agent follows a path; false before one is found and after arrival.
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const { return pathStatus_; }
  // Distance along the whole path to its end. Infinity while the path is pending or unknown,
  // 0 without a destination, and after arrival the distance that was left.
  float remainingDistance() const;
  // remainingDistance() <= distance, without the path query while the straight line to the end
  // is longer already (a path is never shorter than that).
  bool RemainingDistanceAtMost(float distance) const;
  Vector3 velocity() const;
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  // Stops in place (velocity zero at once) keeping the path; false resumes along it.
  bool isStopped() const { return stopped_; }
  void SetIsStopped(bool stopped);

  float speed() const { return speed_; }
  void SetSpeed(float speed);
  float angularSpeed() const { return angularSpeed_; }  // degrees per second
  void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  // The agent stops once the path left is this short.
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance) { stoppingDistance_ = distance; }
  // Size among other agents; the mesh itself keeps walls NavMeshSettings::agentRadius away.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  // 0..99; an agent with a lower number is more important and gives way less.
  int avoidancePriority() const { return avoidancePriority_; }
  void SetAvoidancePriority(int priority);
  bool autoBraking() const { return autoBraking_; }
  void SetAutoBraking(bool autoBraking) { autoBraking_ = autoBraking; }
  // Height of the object's origin above the mesh surface.
  float baseOffset() const { return baseOffset_; }
  void SetBaseOffset(float offset) { baseOffset_ = offset; }
  bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool update) { updateRotation_ = update; }

  // Called with the speed it had when the velocity drops to zero between navigation steps: a
  // stop in place, a warp, or leaving the crowd (disabled, destroyed). Only the step itself
  // changes a velocity otherwise, so whoever keeps answers about the agent's speed learns of
  // every change.
  void SetHaltListener(std::function<void(float speedBefore)> listener) { haltListener_ = std::move(listener); }

 private:
  friend class nav::NavigationWorld;
  enum class Travel : std::uint8_t {
    None,       // no destination
    Following,  // a path is requested or followed
    Arrived,    // stopped within stoppingDistance of the end of a complete path
    Waiting,    // stopped at the end of a partial path, or the destination left the mesh:
                // tried again whenever the mesh changes
  };
  void PushParameters();
  // After a change outside the step: tells the halt listener when it stopped a moving agent.
  void TellIfHalted(float speedBefore);

  // The world it is registered with, kept so that a per-frame call finds it without a look-up.
  nav::NavigationWorld* world_ = nullptr;
  // What the navigation step reads of every agent, side by side: its transform (kept while
  // registered, to write back without going through the object), where it is in the crowd, how it
  // travels and the settings the write-back uses.
  Transform* ownTransform_ = nullptr;
  int crowdIndex_ = -1;
  // The crowd agent's velocity as the world last left it (each step's write-back, a join, a stop in
  // place): read every frame, it would otherwise cost a look into the crowd's agent of its own.
  Vector3 velocity_{0.0f};
  float stoppingDistance_ = 0.0f;
  float baseOffset_ = 0.0f;
  float angularSpeed_ = 120.0f;
  Travel travel_ = Travel::None;
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::Invalid;
  bool autoBraking_ = true;
  bool updateRotation_ = true;
  bool stopped_ = false;
  bool unreachable_ = false;   // the crowd heads for the reachable point nearest to destination_
  bool finalStretch_ = false;  // near the end of its path: steers without avoidance
  // The point a standing agent last wrote to its transform, and the transform's world version just
  // after: the same point onto the same world values would change nothing.
  std::uint64_t standingVersion_ = 0;
  Vector3 standingPoint_{0.0f};

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float radius_ = 0.3f;
  float height_ = 1.0f;
  int avoidancePriority_ = 50;
  Vector3 destination_{0.0f};
  float distanceLeft_ = 0.0f;  // when it stopped (Arrived, Waiting)
  std::function<void(float)> haltListener_;
};

}  // namespace engine

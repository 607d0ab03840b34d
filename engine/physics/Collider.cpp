#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Hands out creation ranks per engine, so runs repeat whatever ran before in the process.
struct ColliderCounter {
  std::uint64_t last = 0;
};

}  // namespace

Collider::Collider() : creationOrder_(++Engine::Current().Statics<ColliderCounter>().last) {}

Collider::~Collider() {
  if (world_) world_->Remove(*this);
}

void Collider::Fields(FieldVisitor& f) {
  f("isTrigger", isTrigger);
  f("center", center);
}

Bounds Collider::bounds() const { return Geometry::BoundsOf(WorldShape()); }

Vector3 Collider::ClosestPoint(const Vector3& point) const { return Geometry::ClosestPoint(WorldShape(), point); }

void Collider::OnEnable() { PhysicsWorld::Current().Add(*this); }

void Collider::OnDisable() {
  // Only a collider that made it into the world has anything to undo (the world may have
  // failed to load its settings).
  if (world_) world_->Remove(*this);
}

const Collider::Pose& Collider::WorldPose(PoseCache& cache, const Transform& t) const {
  const std::uint64_t version = t.worldVersion();
  Pose& pose = cache.pose;
  if (version == cache.version) return pose;
  pose.matrix = t.LocalToWorldMatrix();
  pose.rotation = glm::mat3_cast(t.rotation());
  // What is left of the world matrix once the rotation is undone is the scale (skew dropped).
  const glm::mat3 unrotated = glm::transpose(pose.rotation) * glm::mat3(pose.matrix);
  pose.scale = {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
  cache.version = version;
  return pose;
}

// ---- box ----------------------------------------------------------------------------------------

void BoxCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("size", size);
}

Geometry::OrientedBox BoxCollider::WorldBoxAt(const Transform& t) const {
  const Pose& pose = WorldPose(pose_, t);
  return {pose.Point(center), pose.rotation, glm::abs(size * pose.scale) * 0.5f};
}

Geometry::Shape BoxCollider::WorldShape() const { return WorldBox(); }

// ---- sphere -------------------------------------------------------------------------------------

void SphereCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("radius", radius);
}

Geometry::Sphere SphereCollider::WorldSphereAt(const Transform& t) const {
  // A sphere needs the world matrix and the scale only: the scale's three sums (and their
  // absolute values) are worked out as WorldPose's full product works them out, so the bits are
  // the same, and it keeps no pose (a moving sphere would work a new one out at each read).
  const glm::mat4 matrix = t.LocalToWorldMatrix();
  const glm::mat3 rotation = glm::mat3_cast(t.rotation());
  const auto unrotated = [&](int axis) {
    return glm::abs(rotation[axis][0] * matrix[axis][0] + rotation[axis][1] * matrix[axis][1] +
                    rotation[axis][2] * matrix[axis][2]);
  };
  const float largest = std::max({unrotated(0), unrotated(1), unrotated(2)});
  return {Vector3(matrix * Vector4(center, 1.0f)), std::abs(radius) * largest};
}

Geometry::Shape SphereCollider::WorldShape() const { return WorldSphere(); }

// ---- capsule ------------------------------------------------------------------------------------

void CapsuleCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("radius", radius);
  f("height", height);
  f("direction", direction);
}

Geometry::Capsule CapsuleCollider::WorldCapsuleAt(const Transform& t) const {
  const Pose& pose = WorldPose(pose_, t);
  const int along = static_cast<int>(direction);
  const int across1 = (along + 1) % 3;
  const int across2 = (along + 2) % 3;
  const Vector3 s = glm::abs(pose.scale);
  const float worldRadius = std::abs(radius) * std::max(s[across1], s[across2]);
  const float halfHeight = std::abs(height) * s[along] * 0.5f;
  const float halfSegment = std::max(0.0f, halfHeight - worldRadius);
  const Vector3 middle = pose.Point(center);
  const Vector3 axis = pose.rotation[along] * halfSegment;
  return {middle - axis, middle + axis, worldRadius};
}

Geometry::Shape CapsuleCollider::WorldShape() const { return WorldCapsule(); }

}  // namespace engine

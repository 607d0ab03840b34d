#pragma once
// Colliders: box, sphere and capsule shapes on scene objects. Triggers among them report
// overlaps to the components of both objects (see PhysicsWorld for the rules). The world shape
// follows the object's transform: position, rotation and lossy scale.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Geometry.h"

namespace engine {
enum class CapsuleDirection { X, Y, Z };
}  // namespace engine
ENGINE_ENUM(engine::CapsuleDirection, "X", "Y", "Z");

namespace engine {

class PhysicsWorld;

class Collider : public Component {
  ENGINE_COMPONENT(Collider)

  friend class PhysicsWorld;
  static constexpr std::uint32_t kNotInWorld = ~std::uint32_t{0};
  // Ahead of the public fields, so that those and a subclass's (which fills the tail) lie
  // together: the trigger pass reads them for every collider, every frame.
  std::uint64_t creationOrder_ = 0;
  PhysicsWorld* world_ = nullptr;  // the world holding worldSlot_, while in one
  std::uint32_t worldSlot_ = kNotInWorld;

 public:
  // A trigger reports overlaps through OnTriggerEnter / OnTriggerExit.
  bool isTrigger = false;
  // Centre of the shape in the object's local space.
  Vector3 center{0.0f};

  void Fields(FieldVisitor& f) override;

  // The shape in world space, from the object's transform as it is now.
  virtual Geometry::Shape WorldShape() const = 0;
  // The world-space axis-aligned box around the shape.
  Bounds bounds() const;
  // The point of the shape nearest to `point`; the point itself when it lies inside.
  Vector3 ClosestPoint(const Vector3& point) const;

  // Rank among this engine's colliders by creation: the key that orders trigger callbacks.
  std::uint64_t creationOrder() const { return creationOrder_; }

  // Joining and leaving the physics world; final so that no subclass can skip them.
  void OnEnable() final;
  void OnDisable() final;

  // A collider freed while still in the world (enabled again by a destroy callback, say)
  // leaves it here, so the world never holds a collider whose memory is gone.
  ~Collider() override;

 protected:
  Collider();

  // Everything besides the transform that the world shape is worked out from, as plain 32-bit
  // fields without padding, so two sets compare by their bits: same bits and same world pose,
  // same world shape.
  struct ShapeSettings {
    Vector3 center{0.0f};
    Vector3 size{0.0f};
    float radius = 0;
    float height = 0;
    std::int32_t direction = 0;
    bool operator==(const ShapeSettings& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
  };
  static_assert(sizeof(ShapeSettings) == 9 * 4, "no padding between the fields");
  virtual ShapeSettings Settings() const = 0;

  // Which of the three shapes this is: the trigger pass reads every collider's settings each
  // frame, and by its kind it calls the final functions below directly, through the transform
  // it keeps, without reading the collider's own first line (its vtable and object).
  enum class Kind : std::uint8_t { Box, Sphere, Capsule };
  virtual Kind kind() const = 0;

  // The object's world matrix, rotation and lossy scale, worked out once per shape.
  struct Pose {
    glm::mat4 matrix;
    glm::mat3 rotation;
    Vector3 scale;
    Vector3 Point(const Vector3& local) const { return Vector3(matrix * Vector4(local, 1.0f)); }
  };
  // A pose kept while the transform's world version stays: most colliders stand still between
  // frames. Kept by the shapes that use it, so that a sphere's own fields lie close to the rest.
  struct PoseCache {
    std::uint64_t version = 0;  // 0: none worked out yet
    Pose pose{};
  };
  // `t` is this collider's transform.
  const Pose& WorldPose(PoseCache& cache, const Transform& t) const;
};

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)

 public:
  // Edge lengths in the object's local space.
  Vector3 size{1.0f};

  void Fields(FieldVisitor& f) override;
  Geometry::Shape WorldShape() const final;
  Geometry::OrientedBox WorldBox() const { return WorldBoxAt(transform()); }

 protected:
  ShapeSettings Settings() const final {
    ShapeSettings settings;
    settings.center = center;
    settings.size = size;
    return settings;
  }
  Kind kind() const final { return Kind::Box; }

 private:
  friend class PhysicsWorld;
  Geometry::OrientedBox WorldBoxAt(const Transform& t) const;

  mutable PoseCache pose_;
};

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)

 public:
  // Scaled by the largest axis of the object's lossy scale.
  float radius = 0.5f;

  void Fields(FieldVisitor& f) override;
  Geometry::Shape WorldShape() const final;
  Geometry::Sphere WorldSphere() const { return WorldSphereAt(transform()); }

 protected:
  ShapeSettings Settings() const final {
    ShapeSettings settings;
    settings.center = center;
    settings.radius = radius;
    return settings;
  }
  Kind kind() const final { return Kind::Sphere; }

 private:
  friend class PhysicsWorld;
  Geometry::Sphere WorldSphereAt(const Transform& t) const;
};

// A cylinder with half-sphere ends along one local axis. `height` includes both ends; a height
// below twice the radius makes it a sphere.
class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;  // scaled by the larger of the two other axes' scale
  float height = 2.0f;  // scaled by the scale along `direction`
  CapsuleDirection direction = CapsuleDirection::Y;

  void Fields(FieldVisitor& f) override;
  Geometry::Shape WorldShape() const final;
  Geometry::Capsule WorldCapsule() const { return WorldCapsuleAt(transform()); }

 protected:
  ShapeSettings Settings() const final {
    ShapeSettings settings;
    settings.center = center;
    settings.radius = radius;
    settings.height = height;
    settings.direction = static_cast<std::int32_t>(direction);
    return settings;
  }
  Kind kind() const final { return Kind::Capsule; }

 private:
  friend class PhysicsWorld;
  Geometry::Capsule WorldCapsuleAt(const Transform& t) const;

  mutable PoseCache pose_;
};

}  // namespace engine

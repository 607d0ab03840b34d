#pragma once
// Walkable ground for the navigation mesh: a box (centre, size in the object's local space, the
// object's transform applied) whose upward faces agents walk on.

#include <array>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/navigation/NavMeshSettings.h"

namespace engine {

class NavFloor : public Component {
  ENGINE_COMPONENT(NavFloor)
 public:
  // Floors and obstacles register before game components wake, so a mesh built on a query
  // from some Awake already sees the whole scene.
  static constexpr int RunOrder = -5000;

  Vector3 center{0.0f, 0.0f, 0.0f};
  Vector3 size{1.0f, 1.0f, 1.0f};

  void Fields(FieldVisitor& f) override {
    f("center", center);
    f("size", size, Between(0, kMaxNavBoxSide));
  }
  void OnEnable() override;
  void OnDisable() override;

  // The box's corners in world space (BoxCorners order).
  std::array<Vector3, 8> WorldCorners() const;
};

}  // namespace engine

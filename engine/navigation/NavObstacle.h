#pragma once
// A box (centre, size in the object's local space, the object's transform applied) that carves
// a hole in the navigation mesh while its object is active, the component enabled and `carve`
// set. Showing, hiding, moving or resizing it updates the mesh at the next navigation step.

#include <optional>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/navigation/NavMeshSettings.h"

namespace engine {

namespace nav {
struct ObstacleShape;
}

class NavObstacle : public Component {
  ENGINE_COMPONENT(NavObstacle)
 public:
  static constexpr int RunOrder = -5000;  // see NavFloor

  Vector3 center{0.0f, 0.0f, 0.0f};
  Vector3 size{1.0f, 1.0f, 1.0f};
  // Without carving the box does not touch the mesh (Detour's crowd cannot steer around
  // arbitrary boxes, so it is not avoided either).
  bool carve = true;

  void Fields(FieldVisitor& f) override {
    f("center", center);
    f("size", size, Between(0, kMaxNavBoxSide));
    f("carve", carve);
  }
  void OnEnable() override;
  void OnDisable() override;

  // The carved region for the mesh's agent size: the world box widened by the agent radius and
  // reaching down by the agent height. Only turns about the vertical axis are kept; a tilted box
  // carves its axis-aligned bounds.
  nav::ObstacleShape CarvedShape(const NavMeshSettings& settings) const;
};

}  // namespace engine

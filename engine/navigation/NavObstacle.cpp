/*
 * Registers the component with the navigation world while it is enabled, and turns its box into
 * the region cut from the mesh. CarvedShape works from the transform and the mesh settings
 * together, so a change in either gives another shape. An upright box keeps its yaw; a tilted one
 * gives way to the world bounds of its corners.
 */
#include "engine/navigation/NavObstacle.h"

#include <cmath>

#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

void NavObstacle::OnEnable() { nav::NavigationWorld::Get().AddObstacle(*this); }

void NavObstacle::OnDisable() { nav::NavigationWorld::Get().RemoveObstacle(*this); }

nav::ObstacleShape NavObstacle::CarvedShape(const NavMeshSettings& settings) const {
  const Transform& t = transform();
  nav::ObstacleShape shape;
  Vector3 half;
  if (Vec3::Dot(t.up(), Vec3::Up) > 0.9999f) {
    shape.center = t.TransformPoint(center);
    half = glm::abs(size * t.lossyScale()) * 0.5f;
    const Vector3 right = t.right();
    // A quarter turn that takes right to (0, 0, -1) gives atan2(1, 0), a yaw of 90 degrees.
    shape.yaw = std::atan2(-right.z, right.x);
  } else {
    Vector3 min, max;
    bool first = true;
    for (const Vector3& corner : nav::BoxCorners(center, size)) {
      const Vector3 world = t.TransformPoint(corner);
      min = first ? world : glm::min(min, world);
      max = first ? world : glm::max(max, world);
      first = false;
    }
    shape.center = (min + max) * 0.5f;
    half = (max - min) * 0.5f;
  }
  // Carve every floor point where a standing agent would overlap the box.
  const float bottom = shape.center.y - half.y - settings.agentHeight;
  const float top = shape.center.y + half.y;
  // A box from height 0 to 2 with agent height 2 spans -2 to 2: centre 0, half height 2.
  shape.center.y = (bottom + top) * 0.5f;
  shape.halfExtents = Vector3(half.x + settings.agentRadius, (top - bottom) * 0.5f, half.z + settings.agentRadius);
  return shape;
}

}  // namespace engine

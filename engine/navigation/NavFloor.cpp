/*
 * Puts the floor's box among the world's floors on enable and takes it out on disable;
 * WorldCorners transforms each corner by itself, keeping BoxCorners order.
 */
#include "engine/navigation/NavFloor.h"

#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

void NavFloor::OnEnable() { nav::NavigationWorld::Get().AddFloor(*this); }

void NavFloor::OnDisable() { nav::NavigationWorld::Get().RemoveFloor(*this); }

std::array<Vector3, 8> NavFloor::WorldCorners() const {
  std::array<Vector3, 8> corners = nav::BoxCorners(center, size);
  for (Vector3& corner : corners) corner = transform().TransformPoint(corner);
  return corners;
}

}  // namespace engine

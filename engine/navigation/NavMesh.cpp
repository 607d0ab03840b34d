/*
 * Forwards the static calls to the navigation world and keeps no state here. Only a path's length
 * is worked out in place, from its corners.
 */
#include "engine/navigation/NavMesh.h"


#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

float NavMeshPath::Length() const {
  float length = 0.0f;
  // Starts at the second corner, so an empty path adds nothing. Corners (0,0,0), (3,0,0), (3,0,4)
  // give 3 + 4 = 7.
  for (std::size_t i = 1; i < corners.size(); ++i) length += Vec3::Distance(corners[i - 1], corners[i]);
  return length;
}

std::optional<Vector3> NavMesh::SamplePosition(const Vector3& point, float maxDistance) {
  return nav::NavigationWorld::Get().SamplePosition(point, maxDistance);
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
  return nav::NavigationWorld::Get().CalculatePath(from, to, path);
}

const NavMeshSettings& NavMesh::settings() { return nav::NavigationWorld::Get().settings(); }

void NavMesh::SetSettings(const NavMeshSettings& settings) { nav::NavigationWorld::Get().SetSettings(settings); }

bool NavMesh::Rebuild() { return nav::NavigationWorld::Get().Rebuild(); }

void NavMesh::UpdateObstacles() {
  nav::NavigationWorld& world = nav::NavigationWorld::Get();
  // The changes are carved only once EnsureMesh reports success; otherwise the call does nothing.
  if (world.EnsureMesh()) world.ApplyObstacleChanges();
}

void RegisterNavigationComponents() {
  ComponentTypes::Register<NavFloor>();
  ComponentTypes::Register<NavObstacle>();
  ComponentTypes::Register<NavMeshAgent>();
}

}  // namespace engine

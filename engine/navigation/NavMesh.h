#pragma once
// Queries on the current engine's navigation mesh, and its build settings. A query made before
// the first navigation step builds the mesh from the floors registered so far.

#include <optional>

#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshSettings.h"

namespace engine {

class NavMesh {
 public:
  // The mesh point nearest to point, if one lies within maxDistance.
  static std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance);
  // A path between the mesh points nearest to from (within the agent placement extents) and to
  // (within the destination extents). True for Complete and Partial paths.
  static bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);

  static const NavMeshSettings& settings();
  // New settings rebuild the mesh whole, at the next navigation step or query.
  static void SetSettings(const NavMeshSettings& settings);
  // Rebuilds the whole mesh now; agents join again where they stand. False without floors.
  static bool Rebuild();
  // Carves the obstacle changes made so far now instead of at the next navigation step.
  static void UpdateObstacles();
};

// Registers NavFloor, NavObstacle and NavMeshAgent for content files.
void RegisterNavigationComponents();

}  // namespace engine

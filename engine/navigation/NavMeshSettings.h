#pragma once
// How the navigation mesh is built and how agents find it. One set per engine (NavMesh::SetSettings).

#include "engine/math/Math.h"

namespace engine {

// How carving obstacles reach the mesh when they change.
enum class NavMeshUpdateMode {
  TileCache,     // Detour's tile cache: stored height layers re-carved per touched tile
  RebuildTiles,  // touched tiles rebuilt from the floor geometry with Recast
};

// The largest side a floor or obstacle box may have in content: the mesh is built (and an
// obstacle split for the tile cache) in cells of a fraction of a unit, so a box far beyond any
// level would take all memory.
inline constexpr float kMaxNavBoxSide = 1000.0f;

struct NavMeshSettings {
  // The one agent type the mesh is built for: walls and obstacles are kept agentRadius away.
  float agentRadius = 0.3f;
  float agentHeight = 1.0f;
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 45.0f;  // degrees

  // Voxel size of the build, and tile side in voxels.
  float cellSize = 0.15f;
  float cellHeight = 0.1f;
  int tileSize = 48;

  NavMeshUpdateMode updateMode = NavMeshUpdateMode::TileCache;

  // Agent radii are clamped to this for the crowd (it sizes the crowd's neighbour grid).
  float maxAgentRadius = 1.0f;
  // How far (half box) around an agent's position a mesh point is looked for when it joins.
  Vector3 agentPlacementExtents{1.0f, 1.0f, 1.0f};
  // How far around a requested destination a mesh point is looked for.
  Vector3 destinationExtents{5.0f, 5.0f, 5.0f};

  bool operator==(const NavMeshSettings&) const = default;
};

}  // namespace engine

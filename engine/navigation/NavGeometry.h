#pragma once
// What the mesh is built from, in world space: floor triangles and carving boxes.

#include <array>
#include <vector>

#include "engine/math/Math.h"

namespace engine::nav {

// Walkable floors as a triangle soup; Recast keeps the faces flat enough to walk on.
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices per triangle

  // Adds the 12 triangles of a box given by its 8 corners, in BoxCorners order.
  void AddBox(const std::array<Vector3, 8>& corners);
  bool empty() const { return triangles.empty(); }
  // World bounds of all vertices; both zero when empty.
  void Bounds(Vector3& min, Vector3& max) const;
};

// Corners of a box (centre, size) in a local frame, by the bits of the index: 1 = +x, 2 = +y,
// 4 = +z.
std::array<Vector3, 8> BoxCorners(const Vector3& center, const Vector3& size);

// A carving obstacle as Detour takes it: a box turned about the vertical axis only. The
// footprint is already widened by the agent radius and the height reaches down by the agent
// height, so it covers every floor point where an agent would touch the box.
struct ObstacleShape {
  Vector3 center{0.0f};
  Vector3 halfExtents{0.0f};
  float yaw = 0.0f;  // radians about +Y, the engine's rotation sense

  // The four footprint corners at the shape's centre height.
  std::array<Vector3, 4> Footprint() const;
  // Axis-aligned bounds of the footprint and height.
  void Bounds(Vector3& min, Vector3& max) const;
  bool operator==(const ObstacleShape&) const = default;
};

}  // namespace engine::nav

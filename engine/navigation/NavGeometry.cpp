#include "engine/navigation/NavGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::nav {

std::array<Vector3, 8> BoxCorners(const Vector3& center, const Vector3& size) {
  std::array<Vector3, 8> corners;
  const Vector3 half = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    corners[static_cast<std::size_t>(i)] = center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                             (i & 4) ? half.z : -half.z);
  }
  return corners;
}

void NavGeometry::AddBox(const std::array<Vector3, 8>& corners) {
  const int base = static_cast<int>(vertices.size() / 3);
  for (const Vector3& c : corners) {
    vertices.insert(vertices.end(), {c.x, c.y, c.z});
  }
  // Counter-clockwise seen from outside, in Recast's sense (its "up" normals come from
  // (v1 - v0) x (v2 - v0) pointing up for the top face).
  static constexpr int kFaces[12][3] = {
      {2, 6, 7}, {2, 7, 3},  // top (+y)
      {0, 1, 5}, {0, 5, 4},  // bottom (-y)
      {0, 2, 3}, {0, 3, 1},  // -z
      {4, 5, 7}, {4, 7, 6},  // +z
      {0, 4, 6}, {0, 6, 2},  // -x
      {1, 3, 7}, {1, 7, 5},  // +x
  };
  // A mirroring transform turns the faces inside out; flip them back so the top stays walkable.
  const Vector3 x = corners[1] - corners[0];
  const Vector3 y = corners[2] - corners[0];
  const Vector3 z = corners[4] - corners[0];
  const bool mirrored = glm::dot(glm::cross(x, y), z) < 0.0f;
  for (const auto& face : kFaces) {
    if (mirrored) {
      triangles.insert(triangles.end(), {base + face[0], base + face[2], base + face[1]});
    } else {
      triangles.insert(triangles.end(), {base + face[0], base + face[1], base + face[2]});
    }
  }
}

void NavGeometry::Bounds(Vector3& min, Vector3& max) const {
  min = max = Vector3(0.0f);
  for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
    const Vector3 v(vertices[i], vertices[i + 1], vertices[i + 2]);
    if (i == 0) {
      min = max = v;
    } else {
      min = glm::min(min, v);
      max = glm::max(max, v);
    }
  }
}

std::array<Vector3, 4> ObstacleShape::Footprint() const {
  const Vector3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
  const Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
  const Vector3 x = right * halfExtents.x;
  const Vector3 z = forward * halfExtents.z;
  return {center - x - z, center + x - z, center + x + z, center - x + z};
}

void ObstacleShape::Bounds(Vector3& min, Vector3& max) const {
  const auto corners = Footprint();
  min = max = corners[0];
  for (const Vector3& c : corners) {
    min = glm::min(min, c);
    max = glm::max(max, c);
  }
  min.y = center.y - halfExtents.y;
  max.y = center.y + halfExtents.y;
}

}  // namespace engine::nav

#pragma once
// An axis-aligned box in world space: what a collider covers, for quick rejects.

#include <glm/common.hpp>

#include "engine/math/Math.h"

namespace engine {

struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};  // half the size along each axis

  static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }

  // Touching boxes intersect.
  bool Intersects(const Bounds& other) const {
    const Vector3 gap = glm::abs(other.center - center) - (extents + other.extents);
    return gap.x <= 0.0f && gap.y <= 0.0f && gap.z <= 0.0f;
  }
  bool Contains(const Vector3& point) const {
    const Vector3 d = glm::abs(point - center) - extents;
    return d.x <= 0.0f && d.y <= 0.0f && d.z <= 0.0f;
  }
  void Encapsulate(const Vector3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }
};

}  // namespace engine

#pragma once
// A half-line: an origin and a unit direction.

#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  // The direction is normalised.
  Ray(const Vector3& rayOrigin, const Vector3& rayDirection)
      : origin(rayOrigin), direction(Vec3::Normalized(rayDirection)) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

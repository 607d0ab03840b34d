#pragma once
// A path over the navigation mesh: its corners from start to end and how far it gets.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class NavMeshPathStatus : std::uint8_t {
  Complete,  // reaches the destination
  Partial,   // the destination cannot be reached; ends at the reachable point nearest to it
  Invalid,   // no path: the start or the destination is off the mesh
};

struct NavMeshPath {
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  std::vector<Vector3> corners;  // start first, end last; empty when Invalid

  // Length along the corners; 0 for fewer than two.
  float Length() const;
  void Clear() {
    status = NavMeshPathStatus::Invalid;
    corners.clear();
  }
};

}  // namespace engine

#pragma once
// The pose and lens a camera takes: what virtual cameras produce and a brain blends.

#include "engine/math/Math.h"

namespace engine {

struct CameraState {
  Vector3 position{0.0f};
  Quaternion rotation = Quat::Identity;
  float fieldOfView = 60.0f;
  float orthographicSize = 5.0f;

  // Position and lens linearly, rotation along the shorter arc; t is not clamped, so an
  // overshooting ease carries through.
  static CameraState Lerp(const CameraState& from, const CameraState& to, float t) {
    return {Vec3::LerpUnclamped(from.position, to.position, t), Quat::SlerpUnclamped(from.rotation, to.rotation, t),
            Mathf::LerpUnclamped(from.fieldOfView, to.fieldOfView, t),
            Mathf::LerpUnclamped(from.orthographicSize, to.orthographicSize, t)};
  }
};

}  // namespace engine

#pragma once
// A camera position the game can switch to: a shot that follows and frames a target. It draws
// nothing itself; the CameraBrain on the real camera shows the live one (the active, enabled
// virtual camera of highest priority) and blends between shots.
//
// What a virtual camera models, each time the brain updates it (its LateUpdate):
//  - Follow: its position becomes the follow target's position + followOffset, the offset in
//    world axes (FollowSpace::World) or turned with the target (FollowSpace::Target). Its own
//    rotation is kept (set it in content), unless there is a look-at target.
//  - Framing (follow without look-at): the camera slides in its own right/up plane so the
//    target sits at viewport point (screenX, screenY) instead of the centre. Inside the dead
//    zone, a deadZoneWidth x deadZoneHeight rectangle (viewport fractions) around that point,
//    the target may drift without the camera moving; outside it the camera moves just far
//    enough to bring the target back to the dead zone's edge. Along its forward axis the camera
//    always keeps the offset's distance.
//  - Look-at: the camera turns to aim at the look-at target's position (centred, no framing).
//  - Damping: a time constant in seconds for all of the above (about 63% of the way in that
//    time, on the brain's time base); 0 follows exactly. A camera that goes live jumps to its
//    shot at once, without damping or dead zone.
//  - Lens: fieldOfView and orthographicSize are given to the real camera while live.
// Without a follow target the position is its own transform's.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/camera/CameraState.h"

namespace engine {

class Camera;

enum class FollowSpace { World, Target };

class VirtualCamera : public Component {
  ENGINE_COMPONENT(VirtualCamera)
 public:
  int priority = 10;
  Handle<GameObject> follow;
  Handle<GameObject> lookAt;
  Vector3 followOffset{0.0f, 0.0f, -10.0f};
  FollowSpace followSpace = FollowSpace::World;
  float screenX = 0.5f;
  float screenY = 0.5f;
  float deadZoneWidth = 0.0f;
  float deadZoneHeight = 0.0f;
  float damping = 0.0f;
  float fieldOfView = 60.0f;
  float orthographicSize = 5.0f;

  // The active, enabled virtual camera of highest priority; on a tie, the one activated
  // (enabled or shown) most recently. Null when none is active.
  static VirtualCamera* HighestPriority();

  // Moves this camera's object to its shot for this frame. `lens` is the real camera that will
  // show it (for the view's shape; null means a perspective camera filling the device screen).
  // With snap, damping and the dead zone are skipped.
  void UpdateState(const Camera* lens, float deltaTime, bool snap);
  // Where this camera is now, with its lens.
  CameraState State() const;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& f) override;

 private:
  void UpdateFollow(const Camera* lens, float fraction, bool snap);
  void UpdateAim(float fraction, bool snap);

  std::uint64_t activationOrder_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::FollowSpace, "World", "Target");

#pragma once
// Drives the real camera from the virtual cameras. Put it on the camera's object.
//
// Every LateUpdate (run order 9000: after ordinary components moved their targets, before the
// cut-in and hit-point components that read the camera) the brain picks the live camera, the
// virtual camera VirtualCamera::HighestPriority() names, updates its shot and moves its own
// object (and the Camera's lens, when there is a Camera) to it.
//
// When the live camera changes, the brain blends from wherever the real camera is at that
// moment (so a switch in the middle of a blend stays smooth) to the new shot, over
// defaultBlendTime seconds with blendEase; the new shot keeps moving during the blend. The
// first live camera, and any switch with a blend time of 0, cuts at once. The switch frame
// still shows the old pose; the blend then advances by each frame's time, on the brain's own
// clock: scaled game time, or unscaled time with ignoreTimeScale (damping uses the same clock).
// With no active virtual camera the brain leaves the camera where it is.

#include "engine/core/Component.h"
#include "engine/math/Ease.h"
#include "engine/camera/CameraState.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

class CameraBrain : public Component {
  ENGINE_COMPONENT(CameraBrain)
 public:
  static constexpr int RunOrder = 9000;

  float defaultBlendTime = 2.0f;
  Ease blendEase = Ease::InOutCubic;
  bool ignoreTimeScale = false;

  // The camera shown (or being blended to); null before the first LateUpdate with one.
  VirtualCamera* liveCamera() const { return live_.Get(); }
  bool IsBlending() const { return blending_; }
  // 0 at the switch, 1 once arrived; 1 when not blending.
  float blendProgress() const;

  void LateUpdate() override;
  void OnDisable() override;
  void Fields(FieldVisitor& f) override;

 private:
  CameraState CurrentState() const;
  void Apply(const CameraState& state);

  Handle<VirtualCamera> live_;
  CameraState blendFrom_;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  bool blending_ = false;
};

}  // namespace engine

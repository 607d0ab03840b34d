/*
 * Keeps a list of enabled virtual cameras, picks the one to show and moves it to its shot.
 * OnEnable and OnDisable maintain the list, and HighestPriority scans it afresh on each call.
 * UpdateState turns damping into one fraction of the remaining way, then follows before it aims,
 * because the aim is taken from the position the follow step has just set.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

// The virtual cameras that are enabled and active, in activation order.
struct VirtualCameraRegistry {
  std::vector<Handle<VirtualCamera>> active;
  std::uint64_t lastActivation = 0;
};

VirtualCameraRegistry& Registry() { return Engine::Current().Statics<VirtualCameraRegistry>(); }

// Removes the part of a move the dead zone absorbs: nothing within halfZone, the rest beyond.
float OutsideDeadZone(float move, float halfZone) {
  if (std::fabs(move) <= halfZone) return 0.0f;
  // With a half zone of 1, a move of 3 becomes 2 and a move of -3 becomes -2.
  return move - Mathf::Sign(move) * halfZone;
}

}  // namespace

VirtualCamera* VirtualCamera::HighestPriority() {
  VirtualCamera* best = nullptr;
  for (const Handle<VirtualCamera>& handle : Registry().active) {
    VirtualCamera* camera = handle.Get();
    if (!camera || !camera->isActiveAndEnabled()) continue;
    if (!best || camera->priority > best->priority ||
        (camera->priority == best->priority && camera->activationOrder_ > best->activationOrder_)) {
      best = camera;
    }
  }
  return best;
}

void VirtualCamera::OnEnable() {
  VirtualCameraRegistry& registry = Registry();
  // Enabling the same camera again gives it a new, larger number, so it wins ties once more.
  activationOrder_ = ++registry.lastActivation;
  registry.active.emplace_back(this);
}

void VirtualCamera::OnDisable() {
  auto& active = Registry().active;
  // Also sweeps out handles that no longer lead to a camera.
  std::erase_if(active, [this](const Handle<VirtualCamera>& h) { return !h || h.Get() == this; });
}

void VirtualCamera::UpdateState(const Camera* lens, float deltaTime, bool snap) {
  // The exponential makes the result independent of the frame rate for a still target: with
  // damping 1, one step of 1 s leaves exp(-1), about 37% of the way, and so do two steps of 0.5 s.
  // Negative time counts as zero.
  const float fraction = (snap || damping <= 0.0f) ? 1.0f : 1.0f - std::exp(-std::max(0.0f, deltaTime) / damping);
  UpdateFollow(lens, fraction, snap);
  UpdateAim(fraction, snap);
}

void VirtualCamera::UpdateFollow(const Camera* lens, float fraction, bool snap) {
  GameObject* target = follow.Get();
  if (!target) return;
  Transform& self = transform();
  const Transform& targetTransform = target->transform();
  const Vector3 targetPosition = targetTransform.position();
  const Vector3 offset = followSpace == FollowSpace::Target ? targetTransform.rotation() * followOffset : followOffset;
  Vector3 desired = targetPosition + offset;

  const Quaternion rotation = self.rotation();
  const Vector3 right = rotation * Vec3::Right;
  const Vector3 up = rotation * Vec3::Up;
  const Vector3 forward = rotation * Vec3::Forward;
  const bool framed = !lookAt.Get();

  // The view's size where the target is, for framing and the dead zone.
  float viewWidth = 0.0f;
  float viewHeight = 0.0f;
  if (framed) {
    const bool orthographic = lens && lens->orthographic;
    const float aspect = lens ? lens->aspect()
                              : static_cast<float>(Device::screenWidth()) / static_cast<float>(Device::screenHeight());
    const float distance = Vec3::Dot(targetPosition - desired, forward);
    if (orthographic) {
      viewHeight = 2.0f * orthographicSize;
    } else if (distance > 0.0f) {
      // At a distance of 10 with a 60 degree field of view this is 2 * 10 * tan(30), about 11.5
      // units. For a target level with or behind the camera the size stays 0, which turns off both
      // the framing shift and the dead zone.
      viewHeight = 2.0f * distance * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    }
    viewWidth = viewHeight * aspect;
    // The camera moves opposite to where the target should appear: screenX 0.75 in a view 20 units
    // wide moves it 5 units left, which puts the target right of the centre.
    desired -= right * ((screenX - 0.5f) * viewWidth) + up * ((screenY - 0.5f) * viewHeight);
  }

  if (snap) {
    self.SetPosition(desired);
    return;
  }
  const Vector3 move = desired - self.position();
  float alongRight = Vec3::Dot(move, right);
  float alongUp = Vec3::Dot(move, up);
  const float alongForward = Vec3::Dot(move, forward);
  if (framed) {
    alongRight = OutsideDeadZone(alongRight, 0.5f * deadZoneWidth * viewWidth);
    alongUp = OutsideDeadZone(alongUp, 0.5f * deadZoneHeight * viewHeight);
  }
  self.SetPosition(self.position() + (right * alongRight + up * alongUp + forward * alongForward) * fraction);
}

void VirtualCamera::UpdateAim(float fraction, bool snap) {
  GameObject* target = lookAt.Get();
  if (!target) return;
  Transform& self = transform();
  const Vector3 direction = target->transform().position() - self.position();
  // A target at the camera's own position gives no direction to look in, so the rotation is kept.
  if (Vec3::SqrMagnitude(direction) < 1e-10f) return;
  const Quaternion aim = Quat::LookRotation(direction);
  self.SetRotation(snap ? aim : Quat::Slerp(self.rotation(), aim, fraction));
}

CameraState VirtualCamera::State() const {
  return {transform().position(), transform().rotation(), fieldOfView, orthographicSize};
}

void VirtualCamera::Fields(FieldVisitor& f) {
  f("priority", priority);
  f("follow", follow);
  f("lookAt", lookAt);
  f("followOffset", followOffset);
  f("followSpace", followSpace);
  f("screenX", screenX);
  f("screenY", screenY);
  f("deadZoneWidth", deadZoneWidth);
  f("deadZoneHeight", deadZoneHeight);
  f("damping", damping);
  f("fieldOfView", fieldOfView);
  f("orthographicSize", orthographicSize);
}

}  // namespace engine

/*
 * Moves this object and its Camera to the chosen virtual camera's shot, mixing in a frozen
 * starting state while a blend runs. LateUpdate captures that state before it applies the new
 * shot, so the blend starts from what was last applied. A change of live_ between frames is what
 * starts a blend or a cut.
 */
#include "engine/camera/CameraBrain.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/flow/Time.h"
#include "engine/camera/Camera.h"

namespace engine {

float CameraBrain::blendProgress() const {
  if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
  return Mathf::Clamp01(blendElapsed_ / blendDuration_);
}

void CameraBrain::LateUpdate() {
  const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  const Camera* lens = GetComponent<Camera>();
  VirtualCamera* next = VirtualCamera::HighestPriority();
  if (!next) {
    live_.Reset();
    blending_ = false;
    return;
  }

  VirtualCamera* previous = live_.Get();
  const bool switched = next != previous;
  if (switched) {
    blending_ = previous != nullptr && defaultBlendTime > 0.0f;
    if (blending_) {
      blendFrom_ = CurrentState();
      blendElapsed_ = 0.0f;
      blendDuration_ = defaultBlendTime;
    }
    live_ = Handle<VirtualCamera>(next);
  } else if (blending_) {
    // With a blend of 2 s and frames of 0.5 s, progress is 0 on the switch frame, then 0.25, 0.5
    // and 0.75; the fourth advance ends the blend and the plain target is applied.
    blendElapsed_ += dt;
    if (blendElapsed_ >= blendDuration_) blending_ = false;
  }

  // Snapping on the switch frame gives the blend a settled shot to head for, not one still
  // catching up under damping.
  next->UpdateState(lens, dt, switched);
  const CameraState target = next->State();
  Apply(blending_ ? CameraState::Lerp(blendFrom_, target, Evaluate(blendEase, blendProgress())) : target);
}

void CameraBrain::OnDisable() {
  // Enabled again later, it starts from a cut rather than finishing an old blend.
  live_.Reset();
  blending_ = false;
}

CameraState CameraBrain::CurrentState() const {
  CameraState state{transform().position(), transform().rotation()};
  if (const Camera* camera = GetComponent<Camera>()) {
    state.fieldOfView = camera->fieldOfView;
    state.orthographicSize = camera->orthographicSize;
  }
  return state;
}

void CameraBrain::Apply(const CameraState& state) {
  transform().SetPositionAndRotation(state.position, state.rotation);
  if (Camera* camera = GetComponent<Camera>()) {
    camera->fieldOfView = state.fieldOfView;
    camera->orthographicSize = state.orthographicSize;
  }
}

void CameraBrain::Fields(FieldVisitor& f) {
  f("defaultBlendTime", defaultBlendTime);
  // Eases have no field codec of their own: written by name.
  std::string ease(EaseName(blendEase));
  f("blendEase", ease);
  if (f.IsReading()) {
    const auto parsed = EaseFromName(ease);
    if (!parsed) f.readContext()->Fail("blendEase: unknown ease '" + ease + "'");
    blendEase = *parsed;
  }
  f("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace engine

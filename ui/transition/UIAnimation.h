#pragma once
// Plays one tween set on its element outside the state machine of a transition: forwards,
// backwards, paused and resumed by code or on creation. Its tweens may loop. After all frame
// updates, on unscaled time unless told otherwise.

#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "ui/transition/TransitionData.h"
#include "ui/transition/UIAnimationHelper.h"

namespace Ferrowind::Cobrith::Transition {

class UIAnimation : public engine::Component {
  ENGINE_COMPONENT(UIAnimation)
 public:
  bool m_PlayOnAwake = false;
  bool m_IgnoreTimeScale = true;
  UIAnimationData m_AnimationData;
  UIAnimationHelper helper;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void LateUpdate() override;

  bool isPlaying() const { return isPlaying_; }

  // In Play mode a finished forward play stays finished: PlayForward again does not restart it.
  void PlayForward() { Play(PlayDirection::Forward, PlayMode::Play, nullptr, 0.0f); }
  void PlayReverse() { Play(PlayDirection::Reverse, PlayMode::Play, nullptr, 0.0f); }
  void Play(PlayDirection dir, PlayMode mode, std::function<void()> callback, float delay);
  // Back to the rest pose; the pending callback is dropped.
  void Stop();
  // Keeps the rates.
  void Pause() { isPlaying_ = false; }
  void Resume() { isPlaying_ = true; }

 private:
  bool isPlaying_ = false;
};

}  // namespace Ferrowind::Cobrith::Transition

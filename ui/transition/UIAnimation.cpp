/*
 * Drives its helper once per LateUpdate while playing, with the tween set of its own data or
 * preset.
 */
#include "ui/transition/UIAnimation.h"

#include <utility>

namespace Ferrowind::Cobrith::Transition {

void UIAnimation::Fields(engine::FieldVisitor& f) {
  f("m_PlayOnAwake", m_PlayOnAwake);
  f("m_IgnoreTimeScale", m_IgnoreTimeScale);
  f("m_AnimationData", m_AnimationData);
}

void UIAnimation::Awake() {
  if (m_PlayOnAwake) PlayForward();
}

void UIAnimation::LateUpdate() {
  if (!isPlaying_) return;
  helper.Update(*gameObject(), m_AnimationData.tweenDatas(), m_IgnoreTimeScale, false, false);
  // Read after Update, so a finish callback that calls Play keeps the animation running, while a
  // finished set ends the updates.
  isPlaying_ = helper.isPlaying;
}

void UIAnimation::Play(PlayDirection dir, PlayMode mode, std::function<void()> callback, float delay) {
  helper.Play(dir, mode, std::move(callback), delay);
  isPlaying_ = true;
}

void UIAnimation::Stop() {
  helper.Stop(false);
  isPlaying_ = false;
}

}  // namespace Ferrowind::Cobrith::Transition

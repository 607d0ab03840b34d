/*
 * Keeps the list of running tweens, advances them once per tick and drops those that have died or
 * moved into a sequence. The factory methods build a play state, and Add() stores it and returns a
 * weak handle, so the list is what keeps a free tween alive. Callbacks may add or kill tweens
 * while the list is being walked; loops therefore go by index up to a count taken beforehand, and
 * removal waits until the walk is over.
 */
#include "engine/flow/TweenScheduler.h"

#include "engine/core/Log.h"
#include "engine/flow/TweenSequenceState.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

class JumpTweenState final : public detail::ValueTweenState<glm::vec3> {
 public:
  // A negative hop count becomes 0, which keeps the phase at 0 and leaves the plain path from
  // start to end.
  JumpTweenState(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end, float power,
                 int jumps, float loopDuration)
      : ValueTweenState(std::move(getter), std::move(setter), end, loopDuration), power_(power), jumps_(std::max(0, jumps)) {}

 protected:
  glm::vec3 ValueAt(const detail::TweenProgress& progress) const override {
    // Easing shapes the travel only; the hops below use linear time and so keep an even rhythm.
    glm::vec3 position = TweenLerp(start_, end_, progress.eased);
    // Each hop is a parabola over its share of the time, 0 at both ends and `power_` at the top.
    float phase = progress.linear * static_cast<float>(jumps_);
    // Keeps the fraction within the current hop. At the end of 2 hops the phase is 2, which wraps
    // to 0, so the value lands without any height added.
    phase -= std::floor(phase);
    // With power 2 and 2 hops, a quarter of the time gives phase 0.5 and 2 * 4 * 0.5 * 0.5 = 2,
    // the top of the first hop.
    position.y += power_ * 4.0f * phase * (1.0f - phase);
    return position;
  }

 private:
  float power_;
  int jumps_;
};

}  // namespace

Tween TweenScheduler::Add(std::shared_ptr<detail::TweenState> state) {
  state->serial = nextSerial_++;
  tweens_.push_back(state);
  return Tween(state);
}

void TweenScheduler::Tick(float scaledDt, float unscaledDt) {
  if (ticking_) {
    Log::Error("TweenScheduler::Tick called from a tween callback is ignored");
    return;
  }
  ticking_ = true;
  // Tweens added during this tick sit past `count` and wait for the next one.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, not a reference: a callback that adds a tween may reallocate the vector while this
    // one is still advancing.
    const std::shared_ptr<detail::TweenState> tween = tweens_[i];
    // Checked just before each advance, because a tween earlier in the same tick may have killed,
    // paused or nested this one.
    if (tween->killed || tween->nested || tween->paused) continue;
    const float dt = tween->timeBase == TimeBase::Unscaled ? unscaledDt : scaledDt;
    tween->Advance(dt * tween->timeScale);
  }
  // Runs while `ticking_` is still set, so a KillAll from a captured object's destructor does not
  // start a second cleanup inside this one.
  RemoveDead();
  ticking_ = false;
}

void TweenScheduler::RemoveDead() {
  // Nested tweens leave the list as well; their sequence's step holds them from then on and
  // advances them.
  const auto live = [](const auto& tween) { return !tween->killed && !tween->nested; };
  // Most frames end no tween: then there is nothing to sort out (the partition takes a buffer).
  if (std::all_of(tweens_.begin(), tweens_.end(), live)) return;
  // The stable form keeps the survivors in creation order, which is the order they advance in.
  const auto dead = std::stable_partition(tweens_.begin(), tweens_.end(), live);
  // Destroy them only once the list is whole again: a captured object's destructor may add a tween.
  std::vector<std::shared_ptr<detail::TweenState>> removed(std::make_move_iterator(dead),
                                                           std::make_move_iterator(tweens_.end()));
  tweens_.erase(dead, tweens_.end());
}

Tween TweenScheduler::DelayedCall(float delay, std::function<void()> callback) {
  // The loop has no length, so the tween finishes in the same Advance that uses up the delay. With
  // delay 1 and frames of 0.5, the callback runs on the second tick; with delay 0 it runs on the
  // next tick, not inside this call.
  auto state = std::make_shared<detail::TweenState>(0.0f);
  state->delay = std::max(0.0f, delay);
  state->AddCallback(detail::TweenEvent::Complete, std::move(callback));
  return Add(std::move(state));
}

Tween TweenScheduler::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                         float duration) {
  return ToValue<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween TweenScheduler::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
                         float duration) {
  return ToValue<glm::vec2>(std::move(getter), std::move(setter), endValue, duration);
}

Tween TweenScheduler::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
                         float duration) {
  return ToValue<glm::vec3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween TweenScheduler::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue,
                         float duration) {
  return ToValue<glm::vec4>(std::move(getter), std::move(setter), endValue, duration);
}

Tween TweenScheduler::Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                           glm::vec3 endPosition, float jumpPower, int numJumps, float duration) {
  return Add(std::make_shared<JumpTweenState>(std::move(getter), std::move(setter), endPosition, jumpPower, numJumps,
                                              duration));
}

TweenSequence TweenScheduler::Sequence() {
  auto state = std::make_shared<detail::SequenceState>();
  // Add returns a plain Tween, so the typed handle is built from `state` instead. An empty
  // sequence without a delay starts and finishes on the next tick, so its steps have to be added
  // before then.
  Add(state);
  return TweenSequence(state);
}

void TweenScheduler::KillAll(bool complete) {
  // Tweens created by the OnKill callbacks of this call survive it.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<detail::TweenState> tween = tweens_[i];
    // Nested tweens are skipped because their sequence kills its own steps.
    if (!tween->nested) tween->Kill(complete);
  }
  // During a tick the list must not shrink under Tick's loop, which cleans up itself when it is
  // done.
  if (!ticking_) RemoveDead();
}

int TweenScheduler::ActiveCount() const {
  // Filters again because tweens killed or nested since the last cleanup are still in the list.
  // Paused tweens count as active.
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) { return !tween->killed && !tween->nested; }));
}

}  // namespace engine

#pragma once
// Runs the engine's tweens and delayed calls. The engine instance owns one scheduler and ticks it
// once per frame; tweens advance in creation order, and one created during a tick (say, from a
// completion callback) first moves on the next tick.

#include "engine/math/Color.h"
#include "engine/flow/Tween.h"
#include "engine/flow/TweenState.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TweenScheduler {
 public:
  TweenScheduler() = default;
  // Drops every tween without running callbacks; handles go dead.
  ~TweenScheduler() = default;
  TweenScheduler(const TweenScheduler&) = delete;
  TweenScheduler& operator=(const TweenScheduler&) = delete;

  // Advances every tween on its time base: scaled (game) or unscaled (real) frame time.
  void Tick(float scaledDt, float unscaledDt);

  // Calls `callback` once `delay` seconds have passed; it is the tween's completion, so Complete()
  // calls it early and Kill() drops it.
  Tween DelayedCall(float delay, std::function<void()> callback);

  // Tweens a value from what `getter` returns when the tween starts to `endValue`.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
           float duration);
  Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
           float duration);
  // Also for colours as (r, g, b, a).
  Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue,
           float duration);
  Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return ToValue<Color>(std::move(getter), std::move(setter), endValue, duration);
  }
  // Any value type that TweenLerp can blend; the overloads above are this for common types.
  template <class T>
  Tween ToValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    return Add(std::make_shared<detail::ValueTweenState<T>>(std::move(getter), std::move(setter), std::move(endValue),
                                                             duration));
  }

  // Moves to `endPosition` (eased) while hopping `numJumps` times, each hop rising `jumpPower`
  // above the straight path; the hops are spread evenly over the duration.
  Tween Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endPosition,
             float jumpPower, int numJumps, float duration);

  TweenSequence Sequence();

  // Kills every tween (completing each first when asked).
  void KillAll(bool complete = false);
  // Tweens and sequences alive on their own; steps inside sequences are not counted.
  int ActiveCount() const;

 private:
  Tween Add(std::shared_ptr<detail::TweenState> state);
  void RemoveDead();

  std::vector<std::shared_ptr<detail::TweenState>> tweens_;  // creation order
  std::uint64_t nextSerial_ = 1;
  bool ticking_ = false;
};

}  // namespace engine

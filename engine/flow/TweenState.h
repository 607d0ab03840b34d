#pragma once
// What every tween kind shares: settings, callbacks and the frame-by-frame driver that handles the
// delay, loops and completion, passing leftover time on so that chains lose none. Subclasses say
// how a point of a loop looks (Render) and what a forward play does between two points (Play).
// Game code needs only the handles in Tween.h and the scheduler; this is for adding tween kinds.

#include "engine/flow/Cancellation.h"
#include "engine/math/Curve.h"
#include "engine/math/Ease.h"
#include "engine/core/Log.h"
#include "engine/flow/Tween.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// The value between a and b at progress t. Progress leaves [0,1] for overshooting eases and
// incremental loops, so this must extrapolate. A type whose arithmetic does not fit can overload
// TweenLerp in its own namespace.
template <class T>
T TweenLerp(const T& a, const T& b, float t) {
  return a * (1.0f - t) + b * t;
}

namespace detail {

// Where a tween is along its path. `eased` drives the value (one more per loop for incremental
// loops); `linear` is the plain time fraction of the loop in the direction of play.
struct TweenProgress {
  float eased = 0.0f;
  float linear = 0.0f;
};

enum class TweenEvent { Start, Update, StepComplete, Complete, Kill };

class TweenState : public std::enable_shared_from_this<TweenState> {
 public:
  explicit TweenState(float loopDuration);
  virtual ~TweenState() = default;
  TweenState(const TweenState&) = delete;
  TweenState& operator=(const TweenState&) = delete;

  // Settings (see the Tween handle for their meaning).
  std::uint64_t serial = 0;  // creation number, names the tween in logs
  float delay = 0.0f;
  float duration = 0.0f;  // one loop
  int loops = 1;          // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  std::shared_ptr<const AnimationCurve> easeCurve;  // replaces `ease` when set
  bool autoKill = true;
  TimeBase timeBase = TimeBase::Scaled;
  float timeScale = 1.0f;
  CancellationRegistration link;
  bool nested = false;  // owned and driven by a sequence
  std::weak_ptr<TweenState> parent;

  // Play state.
  bool killed = false;
  bool paused = false;
  bool started = false;  // the delay has passed and the start values are taken
  bool complete = false;
  float delayElapsed = 0.0f;
  float loopTime = 0.0f;   // within the current loop
  int completedLoops = 0;  // loops before the current one

  virtual bool IsSequence() const { return false; }
  void AddCallback(TweenEvent event, std::function<void()> callback);

  // Moves on by dt seconds of this tween's own time, firing callbacks on the way.
  void Advance(float dt);
  void Complete();
  void Kill(bool completeFirst);
  void Pause();
  void Restart(bool includeDelay);
  // Silently shows the state `time` seconds after this tween began (delay included). Used by
  // sequences playing backwards; a tween that has not started yet is left alone.
  void Seek(float time);

  float TotalDuration() const;  // all loops, without the delay; infinite for endless loops
  float Elapsed() const { return static_cast<float>(completedLoops) * duration + loopTime; }

 protected:
  // First start, once the delay has passed: take start values.
  virtual void Begin() {}
  // Shows the tween at `time` within loop `loopIndex`, without events.
  virtual void Render(float time, int loopIndex) { (void)time; (void)loopIndex; }
  // Plays loop `loopIndex` forwards from `from` to `to`, with any inner events.
  virtual void Play(float from, float to, int loopIndex) {
    (void)from;
    Render(to, loopIndex);
  }
  // Called when a new loop starts (not for the first one).
  virtual void BeginLoop(int loopIndex) { (void)loopIndex; }
  // Silently back to the start of the first loop.
  virtual void Rewind();
  virtual void KillSteps() {}

  TweenProgress Progress(float time, int loopIndex) const;
  bool IsBackward(int loopIndex) const;
  // A play step may run callbacks that kill, complete, pause or restart this tween; the step
  // stops as soon as that has happened.
  std::uint32_t Version() const { return version_; }
  bool StillRunning(std::uint32_t version) const { return version_ == version && !killed; }

  // Runs f, logging instead of passing on an exception, naming this tween and the callback.
  template <class F>
  void Guarded(const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogCallbackError(what, e.what());
    } catch (...) {
      LogCallbackError(what, "unknown exception");
    }
  }
  void Fire(TweenEvent event);

 private:
  void Finish(std::uint32_t version);
  void LogCallbackError(const char* what, const char* message) const;

  std::uint32_t version_ = 0;
  // Shared so that a callback that adds callbacks to its own tween does not move itself.
  std::array<std::vector<std::shared_ptr<const std::function<void()>>>, 5> callbacks_;
};

// A tween of one value from wherever it is at the start to an end value.
template <class T>
class ValueTweenState : public TweenState {
 public:
  ValueTweenState(std::function<T()> getter, std::function<void(T)> setter, T endValue, float loopDuration)
      : TweenState(loopDuration), getter_(std::move(getter)), setter_(std::move(setter)), start_(endValue),
        end_(std::move(endValue)) {}

 protected:
  void Begin() override {
    Guarded("getter", [this] { start_ = getter_(); });
  }
  void Render(float time, int loopIndex) override {
    const T value = ValueAt(Progress(time, loopIndex));
    Guarded("setter", [&] { setter_(value); });
  }
  virtual T ValueAt(const TweenProgress& progress) const { return TweenLerp(start_, end_, progress.eased); }

  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_;
  T end_;
};

}  // namespace detail
}  // namespace engine

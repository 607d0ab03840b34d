#pragma once
#include "engine/flow/Time.h"
// Tween handles. A handle is a small value that refers to a tween owned by a TweenScheduler; it
// stays safe to use after the tween has ended or the scheduler is gone: every call on a dead handle
// does nothing, and the queries answer as for a killed tween.

#include "engine/flow/Cancellation.h"
#include "engine/math/Curve.h"
#include "engine/math/Ease.h"

#include <functional>
#include <memory>

namespace engine {

namespace detail {
class TweenState;
class SequenceState;
}  // namespace detail

enum class LoopType {
  Restart,      // every loop plays from the start again
  Yoyo,         // every other loop plays backwards
  Incremental,  // every loop carries on from where the last one ended
};


class Tween {
 public:
  // A handle to no tween.
  Tween() = default;
  explicit Tween(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

  // Options. Set them before the tween starts, and before putting it into a sequence: a sequence
  // lays out its timeline when a tween is added.
  Tween& SetEase(Ease ease);  // default OutQuad; sequences always play on plain time
  Tween& SetEase(AnimationCurve curve);  // the curve maps [0,1] time to progress
  Tween& SetDelay(float seconds);  // waited once, before the first loop
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 loops forever
  Tween& SetAutoKill(bool autoKill);  // default true; false keeps a finished tween for Restart
  Tween& SetTimeBase(TimeBase timeBase);
  Tween& SetUpdate(bool unscaled) { return SetTimeBase(unscaled ? TimeBase::Unscaled : TimeBase::Scaled); }
  Tween& SetTimeScale(float timeScale);  // multiplies this tween's frame time; default 1
  // Kills the tween (no completion) when the token is cancelled, i.e. when that object is destroyed.
  // A tween has one link; setting another replaces it.
  Tween& SetLink(const CancellationToken& token);

  // Callbacks. Each call adds one; they run in the order added, and an exception thrown by one is
  // logged and does not stop the others.
  Tween& OnStart(std::function<void()> callback);         // once, when the delay has passed
  Tween& OnUpdate(std::function<void()> callback);        // after every step that moves it
  Tween& OnStepComplete(std::function<void()> callback);  // at the end of every loop
  Tween& OnComplete(std::function<void()> callback);      // when the last loop ends or on Complete()
  Tween& OnKill(std::function<void()> callback);          // when it dies, completed or not

  // Jumps to the end, runs OnComplete and, when auto-killed, dies. A tween that loops forever
  // stops at the end of its current loop.
  void Complete();
  // Ends the tween where it is (or completes it first); runs OnKill.
  void Kill(bool complete = false);
  Tween& Pause();
  Tween& Play();
  // Back to the start value and playing again; also revives a finished tween that is not auto-killed.
  void Restart(bool includeDelay = true);

  bool IsActive() const;    // not killed
  bool IsPlaying() const;   // active, not paused and not complete
  bool IsComplete() const;  // reached its end (a non-auto-killed tween stays active there)
  int CompletedLoops() const;
  // Played time after the delay: all loops so far, or within the current loop only.
  float Elapsed(bool includeLoops = true) const;
  // One loop's length, or all loops' (infinite for endless loops); the delay is not included.
  float Duration(bool includeLoops = true) const;

 private:
  friend class TweenSequence;
  std::shared_ptr<detail::TweenState> Live() const;

  std::weak_ptr<detail::TweenState> state_;
};

// A timeline of tweens, intervals and callbacks that plays as one tween. It owns the tweens put
// into it: they stop running on their own and play on the sequence's clock (their own time base
// and time scale are not used). Steps can be added only before the sequence starts.
class TweenSequence : public Tween {
 public:
  TweenSequence() = default;
  explicit TweenSequence(std::weak_ptr<detail::SequenceState> state);

  TweenSequence& Append(const Tween& tween);             // at the current end
  TweenSequence& Join(const Tween& tween);               // alongside the step added last
  TweenSequence& Insert(float time, const Tween& tween);  // at a given time
  TweenSequence& AppendInterval(float seconds);          // a pause at the end
  TweenSequence& AppendCallback(std::function<void()> callback);
  TweenSequence& InsertCallback(float time, std::function<void()> callback);

 private:
  std::shared_ptr<detail::SequenceState> LiveSequence() const;
};

}  // namespace engine

/*
 * Turns calls on small weak handles into changes of a play state that a scheduler or a sequence
 * owns. A call first takes a shared reference through Live(), then sets an option, registers a
 * callback or asks the state to act. Options are read later, when the scheduler's tick or the
 * owning sequence advances the state. Sequence handles work the same way and also choose the start
 * time of a step before passing it on.
 */
#include "engine/flow/Tween.h"

#include "engine/core/Log.h"
#include "engine/flow/TweenSequenceState.h"
#include "engine/flow/TweenState.h"

#include <algorithm>

namespace engine {

// The shared pointer returned keeps the state alive while the caller works on it, even if a
// callback makes the scheduler drop the tween. The `killed` test is needed because a dead tween
// can stay in the scheduler's list until the next cleanup.
std::shared_ptr<detail::TweenState> Tween::Live() const {
  auto state = state_.lock();
  return state && !state->killed ? state : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto state = Live()) {
    if (state->IsSequence()) Log::WarningF("tween sequence #{}: sequences play on plain time; SetEase is ignored", state->serial);
    state->ease = ease;
    // Progress() prefers a curve over `ease`, so an earlier curve has to go or the new ease would
    // have no effect.
    state->easeCurve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  if (auto state = Live()) {
    if (state->IsSequence()) Log::WarningF("tween sequence #{}: sequences play on plain time; SetEase is ignored", state->serial);
    state->easeCurve = std::make_shared<const AnimationCurve>(std::move(curve));
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto state = Live()) {
    // With the arguments in this order std::max also turns NaN into 0. The line below keeps a
    // running tween moving: raising the delay from 0 to 2 would otherwise leave `delayElapsed`
    // short of it and Advance would wait 2 seconds in mid-play.
    state->delay = std::max(0.0f, seconds);
    // Once started, the new delay is for the next Restart only.
    if (state->started) state->delayElapsed = state->delay;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto state = Live()) {
    if (loops == 0) loops = 1;
    if (loops < 0) loops = -1;
    // AddTween makes the same correction when a tween joins a sequence; this covers a later call.
    // Seek and the sequence's layout need a finite loop count.
    if (loops < 0 && state->nested) {
      Log::WarningF("tween #{}: endless loops inside a sequence are not supported; it plays once", state->serial);
      loops = 1;
    }
    state->loops = loops;
    state->loopType = type;
  }
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  // Read only at the moment the tween finishes, so turning it on for a tween that is already
  // complete does not kill it.
  if (auto state = Live()) state->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetTimeBase(TimeBase timeBase) {
  if (auto state = Live()) state->timeBase = timeBase;
  return *this;
}

Tween& Tween::SetTimeScale(float timeScale) {
  // Scale 0 is not the same as Pause: the tick still calls Advance with 0, which starts a tween
  // that has no delay left.
  if (auto state = Live()) state->timeScale = std::max(0.0f, timeScale);
  return *this;
}

Tween& Tween::SetLink(const CancellationToken& token) {
  if (auto state = Live()) {
    // A weak capture, so that the callback does not itself keep the tween alive.
    std::weak_ptr<detail::TweenState> weak = state;
    state->link.Reset();
    // Registering on a token that is already cancelled kills the tween at once.
    auto registration = token.Register([weak] {
      if (auto linked = weak.lock()) linked->Kill(false);
    });
    // Kill has already reset `link` by then and will not run again, so a registration stored on a
    // dead tween would not be released by it.
    if (!state->killed) state->link = std::move(registration);
  }
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  // Restart leaves `started` set, so these callbacks do not run again on a replay.
  if (auto state = Live()) state->AddCallback(detail::TweenEvent::Start, std::move(callback));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  // Fired by Advance, not by Complete(): a jump to the end reaches OnComplete without this tween's
  // OnUpdate or OnStepComplete.
  if (auto state = Live()) state->AddCallback(detail::TweenEvent::Update, std::move(callback));
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (auto state = Live()) state->AddCallback(detail::TweenEvent::StepComplete, std::move(callback));
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto state = Live()) state->AddCallback(detail::TweenEvent::Complete, std::move(callback));
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  // `killed` is set before these run, so inside them the handle already counts as dead and Restart
  // does nothing.
  if (auto state = Live()) state->AddCallback(detail::TweenEvent::Kill, std::move(callback));
  return *this;
}

void Tween::Complete() {
  if (auto state = Live()) state->Complete();
}

void Tween::Kill(bool complete) {
  if (auto state = Live()) state->Kill(complete);
}

Tween& Tween::Pause() {
  if (auto state = Live()) state->Pause();
  return *this;
}

Tween& Tween::Play() {
  // Clears the pause only. A completed tween stays at its end until Restart.
  if (auto state = Live()) state->paused = false;
  return *this;
}

void Tween::Restart(bool includeDelay) {
  if (auto state = Live()) state->Restart(includeDelay);
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::IsPlaying() const {
  auto state = Live();
  return state && !state->paused && !state->complete;
}

bool Tween::IsComplete() const {
  auto state = Live();
  return state && state->complete;
}

int Tween::CompletedLoops() const {
  auto state = Live();
  if (!state) return 0;
  // On completion `completedLoops` still holds the index of the last loop. With 3 loops it ends at
  // 2, and the added 1 gives 3.
  return state->completedLoops + (state->complete ? 1 : 0);
}

float Tween::Elapsed(bool includeLoops) const {
  auto state = Live();
  if (!state) return 0.0f;
  // `loopTime` runs from 0 up to `duration` in backward Yoyo loops too; only the progress is
  // mirrored.
  return includeLoops ? state->Elapsed() : state->loopTime;
}

float Tween::Duration(bool includeLoops) const {
  auto state = Live();
  if (!state) return 0.0f;
  return includeLoops ? state->TotalDuration() : state->duration;
}

TweenSequence::TweenSequence(std::weak_ptr<detail::SequenceState> state) : Tween(std::move(state)) {}

std::shared_ptr<detail::SequenceState> TweenSequence::LiveSequence() const {
  // The cast relies on the constructor accepting nothing but a SequenceState; a null pointer stays
  // null.
  return std::static_pointer_cast<detail::SequenceState>(Live());
}

TweenSequence& TweenSequence::Append(const Tween& tween) {
  // End() is the latest end of all steps, not that of the last one added. After appending 1 s and
  // joining 3 s, the next Append starts at 3.
  if (auto sequence = LiveSequence()) sequence->AddTween(sequence->End(), tween.Live(), "Append");
  return *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween) {
  // Callback steps do not move LastStart(), so a Join after AppendCallback still lines up with the
  // tween or interval before it.
  if (auto sequence = LiveSequence()) sequence->AddTween(sequence->LastStart(), tween.Live(), "Join");
  return *this;
}

TweenSequence& TweenSequence::Insert(float time, const Tween& tween) {
  // A negative time becomes 0. The insert also becomes the step that a following Join lines up
  // with.
  if (auto sequence = LiveSequence()) sequence->AddTween(time, tween.Live(), "Insert");
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (auto sequence = LiveSequence()) sequence->AddInterval(seconds);
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  if (auto sequence = LiveSequence()) sequence->AddCallbackStep(sequence->End(), std::move(callback));
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float time, std::function<void()> callback) {
  // A time past the current end lengthens the sequence to that point.
  if (auto sequence = LiveSequence()) sequence->AddCallbackStep(time, std::move(callback));
  return *this;
}

}  // namespace engine

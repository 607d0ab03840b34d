#include "engine/flow/TweenSequenceState.h"

#include <algorithm>
#include <limits>

namespace engine::detail {
namespace {
// Handed to a step the sequence has played past, so that it surely finishes even when its own
// clock, summed frame by frame, is a rounding error short.
constexpr float kUntilEnd = std::numeric_limits<float>::infinity();
}  // namespace

SequenceState::SequenceState() : TweenState(0.0f) { ease = Ease::Linear; }

bool SequenceState::CanAddSteps(const char* how) const {
  if (killed) return false;
  if (started) {
    Log::ErrorF("tween sequence #{}: {} after the sequence started is ignored", serial, how);
    return false;
  }
  return true;
}

void SequenceState::AddTween(float start, const std::shared_ptr<TweenState>& tween, const char* how) {
  if (!CanAddSteps(how)) return;
  const char* refusal = nullptr;
  if (!tween || tween->killed) refusal = "a dead tween";
  else if (tween.get() == this) refusal = "the sequence itself";
  else if (tween->nested) refusal = "a tween that is already in a sequence";
  else if (tween->started) refusal = "a tween that is already running";
  for (auto owner = parent.lock(); owner && !refusal; owner = owner->parent.lock()) {
    if (owner == tween) refusal = "a sequence that contains this one";
  }
  if (refusal) {
    Log::ErrorF("tween sequence #{}: {} of {} is ignored", serial, how, refusal);
    return;
  }
  if (tween->loops < 0) {
    Log::WarningF("tween sequence #{}: tween #{} loops forever; inside a sequence it plays once", serial,
                  tween->serial);
    tween->loops = 1;
  }

  tween->nested = true;
  tween->parent = weak_from_this();
  Step step;
  step.start = std::max(0.0f, start);
  step.playStart = step.start + tween->delay;
  step.end = step.playStart + tween->TotalDuration();
  step.tween = tween;
  duration = std::max(duration, step.end);
  lastStart_ = step.start;
  steps_.push_back(std::move(step));
}

void SequenceState::AddCallbackStep(float time, std::function<void()> callback) {
  if (!CanAddSteps("adding a callback")) return;
  Step step;
  step.start = step.playStart = step.end = std::max(0.0f, time);
  step.callback = std::move(callback);
  duration = std::max(duration, step.end);
  steps_.push_back(std::move(step));
}

void SequenceState::AddInterval(float seconds) {
  if (!CanAddSteps("AppendInterval")) return;
  lastStart_ = duration;
  duration += std::max(0.0f, seconds);
}

void SequenceState::Play(float from, float to, int loopIndex) {
  if (IsBackward(loopIndex)) {
    Render(to, loopIndex);
    return;
  }
  // Walk the stretch in pieces cut at every step boundary, so that events fire in time order
  // even when one frame spans several of them.
  const std::uint32_t version = Version();
  float at = from;
  while (true) {
    float next = to;
    for (const Step& step : steps_) {
      for (const float mark : {step.start, step.playStart, step.end}) {
        if (mark > at && mark < next) next = mark;
      }
    }
    PlaySteps(at, next, version);
    if (!StillRunning(version) || next >= to) return;
    at = next;
  }
}

void SequenceState::PlaySteps(float from, float to, std::uint32_t version) {
  // Steps cannot be added once playing, so indices stay valid while callbacks run.
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    Step& step = steps_[i];
    if (to < step.start) continue;
    if (!step.tween) {
      if (step.fired) continue;
      step.fired = true;
      Guarded("sequence callback", step.callback);
      if (!StillRunning(version)) return;
      continue;
    }
    TweenState& tween = *step.tween;
    if (tween.killed || tween.complete) continue;
    tween.Advance(to >= step.end ? kUntilEnd : to - std::max(from, step.start));
    if (!StillRunning(version)) return;
  }
}

void SequenceState::Render(float time, int loopIndex) {
  const float at = IsBackward(loopIndex) ? duration - time : time;
  // Steps not reached yet show their start, latest first; then the reached ones in start order,
  // so that of two steps on the same target the later one has the last word, as in forward play.
  std::vector<Step*> reached;
  for (std::size_t i = steps_.size(); i-- > 0;) {
    Step& step = steps_[i];
    if (!step.tween) continue;
    if (at < step.start) step.tween->Seek(at - step.start);
    else reached.push_back(&step);
  }
  std::reverse(reached.begin(), reached.end());
  std::stable_sort(reached.begin(), reached.end(), [](const Step* a, const Step* b) { return a->start < b->start; });
  for (Step* step : reached) step->tween->Seek(at - step->start);
}

void SequenceState::BeginLoop(int loopIndex) {
  if (!IsBackward(loopIndex)) Rewind();
}

void SequenceState::Rewind() {
  for (std::size_t i = steps_.size(); i-- > 0;) {
    Step& step = steps_[i];
    step.fired = false;
    if (step.tween) step.tween->Restart(true);
  }
}

void SequenceState::KillSteps() {
  for (Step& step : steps_) {
    if (step.tween) step.tween->Kill(false);
  }
}

}  // namespace engine::detail

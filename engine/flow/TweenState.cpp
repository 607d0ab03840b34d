#include "engine/flow/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

// Frame times add up with rounding error: 30 frames of 1/60 s may come to a hair under 0.5 s.
// A span counts as reached within this tolerance, so timings land on the expected frame.
float Tolerance(float span) { return 1e-5f * std::max(1.0f, span); }

const char* EventName(TweenEvent event) {
  switch (event) {
    case TweenEvent::Start: return "OnStart";
    case TweenEvent::Update: return "OnUpdate";
    case TweenEvent::StepComplete: return "OnStepComplete";
    case TweenEvent::Complete: return "OnComplete";
    case TweenEvent::Kill: return "OnKill";
  }
  return "callback";
}

}  // namespace

TweenState::TweenState(float loopDuration) : duration(std::max(0.0f, loopDuration)) {}

void TweenState::AddCallback(TweenEvent event, std::function<void()> callback) {
  if (!callback) return;
  callbacks_[static_cast<std::size_t>(event)].push_back(
      std::make_shared<const std::function<void()>>(std::move(callback)));
}

void TweenState::Fire(TweenEvent event) {
  const auto& list = callbacks_[static_cast<std::size_t>(event)];
  // Callbacks added while these run wait for the next time.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<const std::function<void()>> callback = list[i];
    Guarded(EventName(event), *callback);
  }
}

void TweenState::LogCallbackError(const char* what, const char* message) const {
  Log::ErrorF("tween #{} {} threw: {}", serial, what, message);
}

bool TweenState::IsBackward(int loopIndex) const { return loopType == LoopType::Yoyo && loopIndex % 2 == 1; }

TweenProgress TweenState::Progress(float time, int loopIndex) const {
  float linear = duration > 0.0f ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
  if (IsBackward(loopIndex)) linear = 1.0f - linear;
  float eased = easeCurve ? easeCurve->Evaluate(linear) : Evaluate(ease, linear);
  if (loopType == LoopType::Incremental) eased += static_cast<float>(loopIndex);
  return {eased, linear};
}

float TweenState::TotalDuration() const {
  if (loops < 0) return duration > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
  return static_cast<float>(loops) * duration;
}

void TweenState::Advance(float dt) {
  if (killed || complete) return;
  const std::uint32_t version = version_;
  if (!(dt > 0.0f)) dt = 0.0f;  // also catches NaN

  if (delayElapsed < delay) {
    const float wait = delay - delayElapsed;
    if (dt < wait - Tolerance(delay)) {
      delayElapsed += dt;
      return;
    }
    delayElapsed = delay;
    dt = std::max(0.0f, dt - wait);
  }

  if (!started) {
    started = true;
    Begin();
    Fire(TweenEvent::Start);
    if (!StillRunning(version)) return;
  } else if (dt == 0.0f && duration > 0.0f) {
    return;
  }

  while (true) {
    const int loop = completedLoops;
    const float from = loopTime;
    const float toEnd = duration - from;
    if (dt < toEnd - Tolerance(duration)) {
      loopTime = from + dt;
      Play(from, loopTime, loop);
      if (!StillRunning(version)) return;
      Fire(TweenEvent::Update);
      return;
    }

    // This loop ends within dt; what is left goes to the next one.
    dt = std::max(0.0f, dt - toEnd);
    loopTime = duration;
    Play(from, duration, loop);
    if (!StillRunning(version)) return;
    Fire(TweenEvent::Update);
    if (!StillRunning(version)) return;
    Fire(TweenEvent::StepComplete);
    if (!StillRunning(version)) return;
    if (loops >= 0 && loop + 1 >= loops) {
      Finish(version);
      return;
    }

    completedLoops = loop + 1;
    loopTime = 0.0f;
    BeginLoop(completedLoops);
    if (!StillRunning(version)) return;
    // An endless loop of no length would never give the frame back: one loop per frame.
    if (duration == 0.0f && loops < 0) return;
    if (dt == 0.0f && duration > 0.0f) return;
  }
}

void TweenState::Finish(std::uint32_t version) {
  complete = true;
  Fire(TweenEvent::Complete);
  // OnComplete may have restarted or killed it already.
  if (!StillRunning(version)) return;
  if (autoKill && !nested) Kill(false);
}

void TweenState::Complete() {
  if (killed || complete) return;
  const std::uint32_t version = ++version_;
  delayElapsed = delay;
  if (!started) {
    started = true;
    Begin();
    Fire(TweenEvent::Start);
    if (!StillRunning(version)) return;
  }

  // Finish the current loop as if played (a sequence's remaining steps and callbacks run), then
  // show the last loop's end.
  const int loop = completedLoops;
  const float from = loopTime;
  loopTime = duration;
  Play(from, duration, loop);
  if (!StillRunning(version)) return;
  const int last = loops < 0 ? loop : loops - 1;
  if (last != loop) {
    completedLoops = last;
    Render(duration, last);
  }
  Finish(version);
}

void TweenState::Kill(bool completeFirst) {
  if (killed) return;
  if (completeFirst) {
    Complete();
    if (killed) return;  // auto-killed on completion
  }
  killed = true;
  ++version_;
  link.Reset();
  KillSteps();
  Fire(TweenEvent::Kill);
}

void TweenState::Pause() {
  if (killed || paused) return;
  paused = true;
  ++version_;
}

void TweenState::Restart(bool includeDelay) {
  if (killed) return;
  ++version_;
  paused = false;
  complete = false;
  completedLoops = 0;
  loopTime = 0.0f;
  delayElapsed = includeDelay ? 0.0f : delay;
  Rewind();
}

void TweenState::Rewind() {
  if (started) Render(0.0f, 0);
}

void TweenState::Seek(float time) {
  if (killed || !started) return;
  ++version_;
  if (time < delay) {
    delayElapsed = std::max(0.0f, time);
    completedLoops = 0;
    loopTime = 0.0f;
    complete = false;
    Render(0.0f, 0);
    return;
  }
  delayElapsed = delay;
  const float played = time - delay;
  // Steps of a sequence always have a finite loop count.
  const int last = std::max(0, loops - 1);
  int loop = last;
  float at = duration;
  if (duration > 0.0f && played < TotalDuration()) {
    loop = std::min(last, static_cast<int>(played / duration));
    at = std::min(duration, played - static_cast<float>(loop) * duration);
  }
  completedLoops = loop;
  loopTime = at;
  complete = loop == last && at >= duration;
  Render(at, loop);
}

}  // namespace engine::detail

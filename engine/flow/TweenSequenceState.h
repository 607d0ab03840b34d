#pragma once
// The play state of a sequence: a timeline of steps (tweens and callbacks) driven on one clock.

#include "engine/flow/TweenState.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::detail {

class SequenceState final : public TweenState {
 public:
  SequenceState();

  bool IsSequence() const override { return true; }

  // `how` names the call in error logs. Refused (and logged) once the sequence has started, and
  // for tweens that are dead, running, already in a sequence or that contain this one.
  void AddTween(float start, const std::shared_ptr<TweenState>& tween, const char* how);
  void AddCallbackStep(float time, std::function<void()> callback);
  void AddInterval(float seconds);
  float End() const { return duration; }
  float LastStart() const { return lastStart_; }

 protected:
  void Render(float time, int loopIndex) override;
  void Play(float from, float to, int loopIndex) override;
  void BeginLoop(int loopIndex) override;
  void Rewind() override;
  void KillSteps() override;

 private:
  struct Step {
    float start = 0.0f;
    float playStart = 0.0f;  // after the tween's own delay
    float end = 0.0f;
    std::shared_ptr<TweenState> tween;  // null for a callback
    std::function<void()> callback;
    bool fired = false;
  };

  bool CanAddSteps(const char* how) const;
  void PlaySteps(float from, float to, std::uint32_t version);

  std::vector<Step> steps_;
  float lastStart_ = 0.0f;
};

}  // namespace engine::detail

#pragma once
// Particle systems, headless: play state and timing only. The window front end will draw the
// particles; here a system knows when it emits and when its last particle would be gone.

#include "engine/core/Component.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleLog.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Component {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  // After every game Update, so a system played this frame is timed from this frame.
  static constexpr int RunOrder = 20000;

  bool loop = true;
  float duration = 5;  // seconds of emission per cycle
  bool playOnAwake = true;
  MinMaxCurve startLifetime{5.0f};  // seconds each particle lives, over the cycle's duration
  bool useUnscaledTime = false;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Each call acts on this system and, with withChildren, on the systems of active children.
  // Play starts a stopped or stopping system from time 0 and resumes a paused one.
  void Play(bool withChildren = true);
  // StopEmitting lets the particles alive die out (isPlaying stays true until then);
  // StopEmittingAndClear stops at once.
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Removes the particles alive; a system that no longer emits stops with them.
  void Clear(bool withChildren = true);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ != State::Stopped && emitting_; }
  // Playing or paused, emitting or with particles left.
  bool IsAlive() const { return state_ != State::Stopped; }
  // Seconds into the current cycle; a looping system wraps at `duration`.
  float time() const { return time_; }

  // The start lifetime's scale: see MinMaxCurve::multiplier.
  float startLifetimeMultiplier() const { return startLifetime.multiplier(); }
  void SetStartLifetimeMultiplier(float value) { startLifetime.SetMultiplier(value); }

  // What a frame does with `deltaTime` seconds.
  void Advance(float deltaTime);

 private:
  enum class State { Stopped, Playing, Paused };
  template <class Action>
  void ForEach(bool withChildren, Action action);
  void PlayOne();
  void StopOne(ParticleSystemStopBehavior behavior);
  void PauseOne();
  void ClearOne();
  void EndEmission(float overshoot);
  void Note(ParticleEventKind kind);

  State state_ = State::Stopped;
  bool emitting_ = false;
  float time_ = 0;
  float tailLeft_ = 0;  // seconds until the last particle dies, once emission ended
};

}  // namespace engine

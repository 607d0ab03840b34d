/*
 * Moves each system between stopped, playing and paused by timing alone. Play, Stop, Pause and
 * Clear go through ForEach to a per-system method that checks the current state before changing
 * it. Update hands the frame's time to Advance, which counts time_ up while emitting and tailLeft_
 * down afterwards, until the system stops itself. Note logs the changes.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/flow/Time.h"

namespace engine {

void ParticleSystem::Fields(FieldVisitor& f) {
  f("loop", loop);
  f("duration", duration);
  f("playOnAwake", playOnAwake);
  f("startLifetime", startLifetime);
  f("useUnscaledTime", useUnscaledTime);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  // Particles do not outlive their object's visibility.
  if (!isStopped()) Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() { Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

template <class Action>
void ParticleSystem::ForEach(bool withChildren, Action action) {
  if (!withChildren) {
    action(*this);
    return;
  }
  // This system comes first: it is the first found in its own tree.
  for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>()) action(*system);
  if (!gameObject()->activeInHierarchy()) action(*this);  // hidden trees list nothing
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& s) { s.StopOne(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s.PauseOne(); });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s.ClearOne(); });
}

void ParticleSystem::PlayOne() {
  if (state_ == State::Playing && emitting_) return;
  // Resuming keeps emitting_, time_ and tailLeft_, so a system paused while dying out goes on
  // dying out.
  if (state_ == State::Paused) {
    state_ = State::Playing;
  } else {
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0;
    tailLeft_ = 0;
  }
  Note(ParticleEventKind::Play);
}

void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior) {
  if (state_ == State::Stopped) return;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
    // Only Stop is logged here, without Clear or Finished; tailLeft_ keeps its old value until
    // PlayOne resets it.
    state_ = State::Stopped;
    emitting_ = false;
    time_ = 0;
    Note(ParticleEventKind::Stop);
    return;
  }
  if (!emitting_) return;  // already dying out
  emitting_ = false;
  tailLeft_ = std::max(0.0f, startLifetime.MaxValue());
  Note(ParticleEventKind::Stop);
}

void ParticleSystem::PauseOne() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  Note(ParticleEventKind::Pause);
}

void ParticleSystem::ClearOne() {
  Note(ParticleEventKind::Clear);
  // An emitting system, even a paused one, carries on with its timing untouched.
  if (state_ != State::Stopped && !emitting_) {
    state_ = State::Stopped;
    time_ = 0;
  }
}

// The overshoot already counts against the tail: with duration 5, time_ at 5.2 and a longest
// lifetime of 2, about 1.8 seconds are left.
void ParticleSystem::EndEmission(float overshoot) {
  emitting_ = false;
  time_ = duration;
  tailLeft_ = std::max(0.0f, startLifetime.MaxValue()) - overshoot;
}

void ParticleSystem::Advance(float deltaTime) {
  if (state_ != State::Playing || deltaTime <= 0) return;
  if (emitting_) {
    time_ += deltaTime;
    if (time_ < duration) return;
    if (loop) {
      // Keeps the remainder, so 5.2 with duration 5 becomes about 0.2; the test avoids fmod by
      // zero, which gives NaN.
      time_ = duration > 0 ? std::fmod(time_, duration) : 0.0f;
      return;
    }
    EndEmission(time_ - duration);
  } else {
    tailLeft_ -= deltaTime;
  }
  // The step that ends emission gets here too, so a lifetime of 0 finishes at once.
  if (tailLeft_ <= 0) {
    state_ = State::Stopped;
    time_ = 0;
    Note(ParticleEventKind::Finished);
  }
}

void ParticleSystem::Note(ParticleEventKind kind) {
  ParticleLog::Current().Add({kind, Handle<ParticleSystem>(this), gameObject()->Path(), Time::frameCount()});
}

}  // namespace engine

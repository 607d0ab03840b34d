/*
 * Moves one animator layer along its states: it decides when a transition fires, starts it and
 * carries the cross-fade to its end. The header's inline Advance steps the current state's time
 * first, then goes on to AdvanceFade or TestTransitions, so the tests see the time both before and
 * after the step. A round of tests that takes nothing records which parameters it read, which lets
 * later frames skip testing until one of them changes.
 */
#include "engine/animation/AnimatorLayerPlayback.h"

#include <cmath>

namespace engine {

namespace {

// Whether the exit time was reached by moving from `before` to `now`. A looping state offers an
// exit time below 1 once per loop, as the time passes it; otherwise it holds from then on.
bool ExitTimeReached(float exitTime, bool loop, float before, float now) {
  if (!loop || exitTime >= 1.0f) return now >= exitTime;
  // The floor changes when an exit point is crossed. With exitTime 0.75, going from 0.70 to 0.80
  // gives -1 and 0, so it fires; going from 0.80 to 0.90 gives 0 and 0, so it does not.
  return std::floor(now - exitTime) != std::floor(before - exitTime);
}

bool Holds(const AnimatorCondition& condition, AnimatorParameterType type, const AnimatorParameterValues& values,
           std::size_t index) {
  // Doubles hold every int and float exactly.
  const double number =
      type == AnimatorParameterType::Int ? values.intValue(index) : static_cast<double>(values.floatValue(index));
  const double threshold = condition.threshold;
  switch (condition.mode) {
    case AnimatorConditionMode::If: return values.boolValue(index);
    case AnimatorConditionMode::IfNot: return !values.boolValue(index);
    case AnimatorConditionMode::Greater: return number > threshold;
    case AnimatorConditionMode::Less: return number < threshold;
    case AnimatorConditionMode::Equals: return number == threshold;
    case AnimatorConditionMode::NotEqual: return number != threshold;
  }
  return false;
}

bool ConditionsHold(const AnimatorController& controller, const AnimatorTransition& t,
                    const AnimatorParameterValues& parameters) {
  // A transition without conditions passes here, leaving its exit time, if it has one, as the sole
  // gate.
  for (const AnimatorCondition& condition : t.conditions) {
    const auto index = static_cast<std::size_t>(condition.parameterIndex);
    if (!Holds(condition, controller.parameters[index].type, parameters, index)) return false;
  }
  return true;
}

}  // namespace

void AnimatorLayerPlayback::Reset(const AnimatorLayer& layer) {
  current_ = {layer.defaultStateIndex, 0.0f};
  next_ = {};
  fadeElapsed_ = fadeDuration_ = 0;
  settled_ = false;
  weight = layer.weight;
}

void AnimatorLayerPlayback::Play(int state, float normalizedTime) {
  current_ = {state, normalizedTime};
  next_ = {};
  fadeElapsed_ = fadeDuration_ = 0;
  settled_ = false;
}

void AnimatorLayerPlayback::AdvanceFade(const AnimatorLayer& layer, float dt) {
  next_.normalizedTime += NormalizedStep(layer.states[static_cast<std::size_t>(next_.state)], dt);
  // Counts up whatever the sign of dt, so a fade also ends when time runs backwards. Play is
  // handed the time already reached, so the new state goes on without a jump.
  fadeElapsed_ += std::abs(dt);
  if (fadeElapsed_ >= fadeDuration_) Play(next_.state, next_.normalizedTime);
}

std::uint64_t AnimatorLayerPlayback::TestTransitions(const AnimatorController& controller, const AnimatorLayer& layer,
                                                     const AnimatorState& state, float before,
                                                     AnimatorParameterValues& parameters) {
  bool timed = false;  // a transition tested waits for an exit time
  std::uint64_t read = 0;
  std::uint64_t consumed = 0;
  const auto tryTake = [&](int index) {
    const AnimatorTransition& t = layer.transitions[static_cast<std::size_t>(index)];
    // Otherwise an Any State transition whose conditions stay true would keep restarting its own
    // target.
    if (t.fromAnyState() && !t.canTransitionToSelf && t.toState == current_.state) return false;
    timed = timed || t.hasExitTime();
    // Gathered before a test can bail out, because a later change to one of these parameters may
    // let this transition through.
    for (const AnimatorCondition& condition : t.conditions) {
      read |= ParameterBit(static_cast<std::size_t>(condition.parameterIndex));
    }
    if (t.hasExitTime() && !ExitTimeReached(t.exitTime, state.loop, before, current_.normalizedTime)) return false;
    if (!ConditionsHold(controller, t, parameters)) return false;
    consumed = Take(controller, t, parameters);
    return true;
  };
  for (int index : layer.anyStateTransitions) {
    if (tryTake(index)) return consumed;
  }
  for (int index : layer.transitionsFrom[static_cast<std::size_t>(current_.state)]) {
    if (tryTake(index)) return consumed;
  }
  // Reached only when nothing was taken. An exit time can arrive without a parameter changing, so
  // a layer waiting for one must keep testing. Changes noted so far were seen by these tests and
  // can be dropped.
  settled_ = !timed;
  read_ = read;
  changed_ = 0;
  return 0;
}

std::uint64_t AnimatorLayerPlayback::Take(const AnimatorController& controller, const AnimatorTransition& t,
                                          AnimatorParameterValues& parameters) {
  std::uint64_t consumed = 0;
  for (const AnimatorCondition& condition : t.conditions) {
    const auto index = static_cast<std::size_t>(condition.parameterIndex);
    // Only a trigger tested with If is used up; a bool keeps its value.
    if (controller.parameters[index].type == AnimatorParameterType::Trigger && condition.mode == AnimatorConditionMode::If) {
      parameters.boolValue(index) = false;
      consumed |= ParameterBit(index);
    }
  }
  settled_ = false;
  if (t.duration <= 0) {
    Play(t.toState, t.offset);
    return consumed;
  }
  next_ = {t.toState, t.offset};
  fadeElapsed_ = 0;
  fadeDuration_ = t.duration;
  return consumed;
}

}  // namespace engine

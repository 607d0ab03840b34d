#pragma once
// One layer of a running animator: the state playing, the one being faded to, and the
// transition rules that move between them.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/animation/AnimatorController.h"

namespace engine {

// An animator's live parameter values, in the controller's order; which one counts depends on
// the parameter's type. The floats of the first few lie first and apart from the rest, so that a
// float set every frame (a speed) touches those 16 bytes alone; past the first few, all lie in a
// block of their own.
class AnimatorParameterValues {
 public:
  static constexpr std::size_t kInline = 4;

  // `n` parameters, each 0, false and untested, in place of what was held.
  void Assign(std::size_t n) {
    *this = AnimatorParameterValues();
    size_ = static_cast<std::uint32_t>(n);
    if (n > kInline) rest_ = std::make_unique<Value[]>(n - kInline);
  }
  std::size_t size() const { return size_; }
  float& floatValue(std::size_t i) { return i < kInline ? floats_[i] : rest_[i - kInline].floatValue; }
  float floatValue(std::size_t i) const { return i < kInline ? floats_[i] : rest_[i - kInline].floatValue; }
  int& intValue(std::size_t i) { return i < kInline ? ints_[i] : rest_[i - kInline].intValue; }
  int intValue(std::size_t i) const { return i < kInline ? ints_[i] : rest_[i - kInline].intValue; }
  // Bools and triggers.
  bool& boolValue(std::size_t i) { return i < kInline ? bools_[i] : rest_[i - kInline].boolValue; }
  bool boolValue(std::size_t i) const { return i < kInline ? bools_[i] : rest_[i - kInline].boolValue; }
  // A transition's condition tests it (see AnimatorParameter::tested).
  bool& tested(std::size_t i) { return i < kInline ? tested_[i] : rest_[i - kInline].tested; }
  bool tested(std::size_t i) const { return i < kInline ? tested_[i] : rest_[i - kInline].tested; }

 private:
  struct Value {
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;
    bool tested = false;
  };
  float floats_[kInline]{};
  std::uint32_t size_ = 0;
  int ints_[kInline]{};
  bool bools_[kInline]{};
  bool tested_[kInline]{};
  std::unique_ptr<Value[]> rest_;  // parameters past kInline
};

// How far `dt` seconds move a state's normalised time.
inline float NormalizedStep(const AnimatorState& state, float dt) {
  const float length = state.length > 0 ? state.length : 1.0f;
  return dt * state.speed / length;
}

struct AnimatorStatePlayback {
  int state = -1;  // index into the layer's states; -1 for none
  float normalizedTime = 0;
};

class AnimatorLayerPlayback {
 public:
  // Back to the layer's default state at time 0, no transition running.
  void Reset(const AnimatorLayer& layer);

  // Moves on by `dt` seconds of animator time. Outside a cross-fade, the current state advances
  // and then at most one transition is taken: Any State ones first, then the current state's,
  // each in file order. Triggers tested by the transition taken are reset. During a cross-fade
  // both states advance and no transition is tested.
  // A state whose transitions were all tested and failed, none waiting for an exit time, takes
  // none until a parameter they read changes (see ParameterChanged), so they are not tested
  // again meanwhile. Returns the triggers it reset, as parameter bits (see ParameterBit), for
  // the caller to pass on to every layer.
  // Inline: a settled layer's frame is a time step and two tests.
  std::uint64_t Advance(const AnimatorController& controller, const AnimatorLayer& layer, float dt,
                        AnimatorParameterValues& parameters) {
    if (current_.state < 0) return 0;
    const AnimatorState& state = layer.states[static_cast<std::size_t>(current_.state)];
    const float before = current_.normalizedTime;
    current_.normalizedTime += NormalizedStep(state, dt);
    if (inTransition()) {
      AdvanceFade(layer, dt);
      return 0;
    }
    if (settled_ && (read_ & changed_) == 0) return 0;
    return TestTransitions(controller, layer, state, before, parameters);
  }
  // The value of the parameters in `bits` changed.
  void ParameterChanged(std::uint64_t bits) { changed_ |= bits; }
  // One bit per parameter; parameters past the 63rd share the last.
  static std::uint64_t ParameterBit(std::size_t index) { return std::uint64_t{1} << (index < 63 ? index : 63); }

  // Switches to `state` at once, ending any cross-fade.
  void Play(int state, float normalizedTime);

  const AnimatorStatePlayback& current() const { return current_; }
  const AnimatorStatePlayback& next() const { return next_; }
  bool inTransition() const { return next_.state >= 0; }
  float weight = 1;

 private:
  // The transition tests of Advance, for the current state `state` whose time moved on from
  // `before`. Kept apart so that a settled layer's frame stays a short call.
  [[gnu::noinline]] std::uint64_t TestTransitions(const AnimatorController& controller, const AnimatorLayer& layer,
                                                  const AnimatorState& state, float before,
                                                  AnimatorParameterValues& parameters);
  // The cross-fade part of Advance: the next state's time and the end of the fade.
  [[gnu::noinline]] void AdvanceFade(const AnimatorLayer& layer, float dt);
  std::uint64_t Take(const AnimatorController& controller, const AnimatorTransition& t,
                     AnimatorParameterValues& parameters);

  AnimatorStatePlayback current_;
  AnimatorStatePlayback next_;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  // The current state's transitions were all tested and none was taken, none waits for an exit
  // time, and none of the parameters they read (`read_`) changed since (`changed_`).
  bool settled_ = false;
  std::uint64_t read_ = 0;
  std::uint64_t changed_ = 0;
};

}  // namespace engine

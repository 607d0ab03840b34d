#pragma once
// One layer of a running animator: the state playing, the one being faded to, and the
// transition rules that move between them.

#include <cstdint>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

// The live value of one parameter; which member counts depends on the parameter's type.
struct AnimatorParameterValue {
  float floatValue = 0;
  int intValue = 0;
  bool boolValue = false;  // bools and triggers
};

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
  // `parameterChanges` counts changes of the parameters' values (this bumps it when it resets a
  // trigger): while it stands still, a state none of whose transitions waits for an exit time
  // takes none again, so they are not tested again.
  void Advance(const AnimatorController& controller, const AnimatorLayer& layer, float dt,
               std::vector<AnimatorParameterValue>& parameters, std::uint64_t& parameterChanges);

  // Switches to `state` at once, ending any cross-fade.
  void Play(int state, float normalizedTime);

  const AnimatorStatePlayback& current() const { return current_; }
  const AnimatorStatePlayback& next() const { return next_; }
  bool inTransition() const { return next_.state >= 0; }
  float weight = 1;

 private:
  void Take(const AnimatorController& controller, const AnimatorTransition& t,
            std::vector<AnimatorParameterValue>& parameters, std::uint64_t& parameterChanges);

  AnimatorStatePlayback current_;
  AnimatorStatePlayback next_;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  // The current state's transitions were all tested and none was taken, none waits for an exit
  // time, and the parameters then had seen `settledAt_` changes.
  bool settled_ = false;
  std::uint64_t settledAt_ = 0;
};

// How far `dt` seconds move a state's normalised time.
float NormalizedStep(const AnimatorState& state, float dt);

}  // namespace engine

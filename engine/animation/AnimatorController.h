#pragma once
// Animator controllers: the designed state machines an Animator runs. A settings asset,
// loaded by name from content/resources/<name>.json:
//
//   {"asset": "AnimatorController", "fields": {
//     "parameters": [{"name": "Speed", "type": "Float", "default": 0}, {"name": "Jump", "type": "Trigger"}],
//     "layers": [{"name": "Base Layer", "defaultState": "Idle",
//       "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Jump", "length": 0.5}],
//       "transitions": [
//         {"from": "Any State", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]},
//         {"from": "Jump", "to": "Idle", "exitTime": 1, "duration": 0.1}]}]}}
//
// Names are checked when the file is read: a transition or condition naming nothing, a condition
// mode that does not fit its parameter's type, or a transition that could never wait (no
// conditions and no exit time) is a ContentError naming the file.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"

namespace engine {

enum class AnimatorParameterType { Int, Float, Bool, Trigger };
// If/IfNot test bools and triggers; the comparisons test ints and floats against the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

}  // namespace engine

ENGINE_ENUM(engine::AnimatorParameterType, "Int", "Float", "Bool", "Trigger");
ENGINE_ENUM(engine::AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

namespace engine {

// A parameter's starting value: a number, or true/false (read as 1/0).
struct AnimatorDefaultValue {
  float value = 0;
};

template <>
struct FieldCodec<AnimatorDefaultValue> {
  static void Read(const Json& j, AnimatorDefaultValue& v, FieldReadContext& c);
  static void Write(Json& j, const AnimatorDefaultValue& v, FieldWriteContext&);
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  AnimatorDefaultValue defaultValue;
  int nameHash = 0;  // worked out on load
  // Worked out on load: a condition of some transition tests it. A change of one that none tests
  // cannot wake a layer that stopped testing its transitions.
  bool tested = false;
  void Fields(FieldVisitor& f);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  int parameterIndex = -1;  // worked out on load
  void Fields(FieldVisitor& f);
};

struct AnimatorTransition {
  static constexpr std::string_view AnyState = "Any State";

  std::string from;  // a state of the layer, or "Any State"
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // Normalised time of the source state at which the transition may fire; negative for none.
  float exitTime = -1;
  // Seconds of cross-fade; 0 switches at once.
  float duration = 0;
  // Normalised time the destination starts at.
  float offset = 0;
  // An Any State transition may fire into the state already playing (restarting it).
  bool canTransitionToSelf = true;

  bool hasExitTime() const { return exitTime >= 0; }
  bool fromAnyState() const { return fromState < 0; }
  int fromState = -1;  // worked out on load; -1 for Any State
  int toState = -1;
  void Fields(FieldVisitor& f);
};

struct AnimatorState {
  std::string name;
  std::string tag;
  // Seconds of one pass; 0 makes an empty state whose normalised time grows by 1 a second.
  float length = 1;
  bool loop = false;
  float speed = 1;
  int shortNameHash = 0;  // worked out on load
  int fullPathHash = 0;   // "<layer>.<state>"
  int tagHash = 0;
  void Fields(FieldVisitor& f);
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  float weight = 1;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  // Worked out on load.
  int defaultStateIndex = 0;
  std::vector<int> anyStateTransitions;           // indices into transitions, in file order
  std::vector<std::vector<int>> transitionsFrom;  // per state, in file order

  int FindState(int hash) const;  // by short name or full path hash; -1 when none
  void Fields(FieldVisitor& f);
};

class AnimatorController : public Asset {
  ENGINE_ASSET(AnimatorController)
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  ~AnimatorController() override;

  void Fields(FieldVisitor& f) override;
  // Works out hashes and indices from the names; returns the first problem, or "" when sound.
  // Reading content does this; code that builds a controller by hand calls it itself.
  std::string Resolve();

  int FindParameter(int hash) const;  // -1 when none

  // Grows each time any controller is freed or any animator's controller is set, in any engine;
  // starts at 1. While it stays the same, what an animator found for its controller's name
  // still holds, and a controller pointer kept earlier points at live memory (the controller may
  // be destroyed, see Object::IsDestroyed).
  static std::uint64_t bindingChanges() { return bindingChanges_.load(std::memory_order_relaxed); }
  static void BindingChanged() { bindingChanges_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<std::uint64_t> bindingChanges_{1};
};

}  // namespace engine

/*
 * Reads and writes controller content and turns its names into the hashes and indices that
 * playback uses. The Fields methods list just what a designer writes; after a read the
 * controller's own calls Resolve, which first hashes the parameters, then resolves each layer
 * against them, and last marks the parameters that conditions test. The first problem stops the
 * work and comes back as text, so derived values may be half done by then. After a change to names
 * or lists Resolve must run again, as nothing else here refreshes the derived fields.
 */
#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>

#include <set>

#include "engine/animation/AnimatorHash.h"

namespace engine {

void FieldCodec<AnimatorDefaultValue>::Read(const Json& j, AnimatorDefaultValue& v, FieldReadContext& c) {
  if (j.is_boolean()) {
    v.value = j.get<bool>() ? 1.0f : 0.0f;
  } else if (j.is_number()) {
    v.value = j.get<float>();
  } else {
    c.Fail("expected a number or true/false");
  }
}

// A default given as true is written as 1, which reads back to the same value.
void FieldCodec<AnimatorDefaultValue>::Write(Json& j, const AnimatorDefaultValue& v, FieldWriteContext&) { j = v.value; }

void AnimatorParameter::Fields(FieldVisitor& f) {
  f("name", name);
  f("type", type);
  f("default", defaultValue);
}

void AnimatorCondition::Fields(FieldVisitor& f) {
  f("parameter", parameter);
  f("mode", mode);
  f("threshold", threshold);
}

void AnimatorTransition::Fields(FieldVisitor& f) {
  f("from", from);
  f("to", to);
  f("conditions", conditions);
  f("exitTime", exitTime);
  f("duration", duration);
  f("offset", offset);
  f("canTransitionToSelf", canTransitionToSelf);
}

void AnimatorState::Fields(FieldVisitor& f) {
  f("name", name);
  f("tag", tag);
  f("length", length);
  f("loop", loop);
  f("speed", speed);
}

void AnimatorLayer::Fields(FieldVisitor& f) {
  f("name", name);
  f("weight", weight);
  f("defaultState", defaultState);
  f("states", states);
  f("transitions", transitions);
}

int AnimatorLayer::FindState(int hash) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  }
  return -1;
}

void AnimatorController::Fields(FieldVisitor& f) {
  f("parameters", parameters);
  f("layers", layers);
  if (f.IsReading()) {
    // Runs after both lists are read, since conditions in the layers name parameters.
    if (const std::string problem = Resolve(); !problem.empty()) f.readContext()->Fail(problem);
  }
}

// Growing the count makes animators leave the quick path of Bound() before they touch their
// pointer to this controller, and the handle then tells them it is gone.
AnimatorController::~AnimatorController() { BindingChanged(); }

int AnimatorController::FindParameter(int hash) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].nameHash == hash) return static_cast<int>(i);
  }
  return -1;
}

namespace {

bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  const bool test = mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
  // Both flags must agree: Trigger with If gives true and true, Int with Greater false and false,
  // but Float with If gives false and true, which is refused.
  return flag == test;
}

std::string ResolveLayer(AnimatorLayer& layer, const AnimatorController& controller) {
  if (layer.states.empty()) return fmt::format("layer '{}' has no states", layer.name);
  std::set<std::string, std::less<>> names;
  for (AnimatorState& state : layer.states) {
    if (state.name.empty()) return fmt::format("layer '{}' has a state without a name", layer.name);
    if (!names.insert(state.name).second) return fmt::format("layer '{}' has two states named '{}'", layer.name, state.name);
    if (state.length < 0) return fmt::format("state '{}' has a negative length", state.name);
    state.shortNameHash = AnimatorNameHash(state.name);
    state.fullPathHash = AnimatorNameHash(layer.name + "." + state.name);
    state.tagHash = AnimatorNameHash(state.tag);
  }
  const auto stateIndex = [&](std::string_view name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  // Index 0 is valid here because a layer without states was turned down above.
  layer.defaultStateIndex = layer.defaultState.empty() ? 0 : stateIndex(layer.defaultState);
  if (layer.defaultStateIndex < 0) {
    return fmt::format("layer '{}': default state '{}' is not a state of the layer", layer.name, layer.defaultState);
  }

  // Emptied first so that a second Resolve does not list a transition twice.
  layer.anyStateTransitions.clear();
  layer.transitionsFrom.assign(layer.states.size(), {});
  for (std::size_t i = 0; i < layer.transitions.size(); ++i) {
    AnimatorTransition& t = layer.transitions[i];
    const std::string label = fmt::format("layer '{}': transition '{}' -> '{}'", layer.name, t.from, t.to);
    // -1 means both Any State and not found, so the next line looks at the text again to tell them
    // apart.
    t.fromState = t.from == AnimatorTransition::AnyState ? -1 : stateIndex(t.from);
    if (t.fromState < 0 && t.from != AnimatorTransition::AnyState) return label + ": no state '" + t.from + "'";
    t.toState = stateIndex(t.to);
    if (t.toState < 0) return label + ": no state '" + t.to + "'";
    if (t.conditions.empty() && !t.hasExitTime()) return label + ": needs a condition or an exit time";
    if (t.duration < 0) return label + ": negative duration";
    for (AnimatorCondition& condition : t.conditions) {
      // Works only because Resolve has hashed all the parameters before it comes to the layers.
      condition.parameterIndex = controller.FindParameter(AnimatorNameHash(condition.parameter));
      if (condition.parameterIndex < 0) return label + ": no parameter '" + condition.parameter + "'";
      const AnimatorParameterType type = controller.parameters[static_cast<std::size_t>(condition.parameterIndex)].type;
      if (!ModeFits(condition.mode, type)) {
        return label + ": parameter '" + condition.parameter + "' cannot be tested with that mode";
      }
    }
    // The lists hold positions in transitions. In the header's sample, the one from Any State to
    // Jump is 0 and goes to anyStateTransitions; the one from Jump to Idle is 1 and goes to
    // transitionsFrom[1], as Jump is the second state.
    if (t.fromAnyState()) {
      layer.anyStateTransitions.push_back(static_cast<int>(i));
    } else {
      layer.transitionsFrom[static_cast<std::size_t>(t.fromState)].push_back(static_cast<int>(i));
    }
  }
  return {};
}

}  // namespace

std::string AnimatorController::Resolve() {
  std::set<std::string, std::less<>> names;
  for (AnimatorParameter& parameter : parameters) {
    if (parameter.name.empty()) return "a parameter has no name";
    if (!names.insert(parameter.name).second) return "two parameters named '" + parameter.name + "'";
    parameter.nameHash = AnimatorNameHash(parameter.name);
  }
  std::set<std::string, std::less<>> layerNames;
  for (AnimatorLayer& layer : layers) {
    if (!layerNames.insert(layer.name).second) return "two layers named '" + layer.name + "'";
    if (std::string problem = ResolveLayer(layer, *this); !problem.empty()) return problem;
  }
  // Cleared first so that a flag from an earlier Resolve does not stay. Each parameterIndex is
  // valid by now, as a condition with an unknown parameter has already ended the work. In the
  // header's sample Jump ends up tested and Speed does not.
  for (AnimatorParameter& parameter : parameters) parameter.tested = false;
  for (const AnimatorLayer& layer : layers) {
    for (const AnimatorTransition& t : layer.transitions) {
      for (const AnimatorCondition& condition : t.conditions) {
        parameters[static_cast<std::size_t>(condition.parameterIndex)].tested = true;
      }
    }
  }
  return {};
}

}  // namespace engine

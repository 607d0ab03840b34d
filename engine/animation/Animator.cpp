#include "engine/animation/Animator.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/flow/Time.h"
#include "engine/animation/AnimatorHash.h"

namespace engine {

namespace {
// Warnings already given in this engine, so a wrong name in a per-frame call logs once.
struct AnimatorWarnings {
  std::set<std::string, std::less<>> given;
};

std::string_view ParameterTypeName(AnimatorParameterType type) {
  return EnumNames<AnimatorParameterType>::names[static_cast<std::size_t>(type)];
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int hash = AnimatorNameHash(name);
  return shortNameHash != 0 && (hash == shortNameHash || hash == fullPathHash);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
  return shortNameHash != 0 && AnimatorNameHash(tag) == tagHash;
}

int Animator::StringToHash(std::string_view name) { return AnimatorNameHash(name); }

void Animator::Fields(FieldVisitor& f) {
  f("controller", controller);
  f("speed", speed);
  f("updateMode", updateMode);
}

void Animator::Update() {
  Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float deltaTime) {
  AnimatorController* bound = Bound();
  const float dt = deltaTime * speed;
  if (!bound || dt == 0) return;
  AnimatorLayerPlayback* layers = runtime_.layers.data();
  const std::size_t count = runtime_.layers.size();
  if (count == 1) {
    // Most controllers have one layer: the triggers it consumed concern it alone.
    const std::uint64_t consumed = layers[0].Advance(*bound, bound->layers[0], dt, runtime_.parameters);
    if (consumed != 0) layers[0].ParameterChanged(consumed);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t consumed = layers[i].Advance(*bound, bound->layers[i], dt, runtime_.parameters);
    if (consumed == 0) continue;
    for (AnimatorLayerPlayback& layer : runtime_.layers) layer.ParameterChanged(consumed);
  }
}

AnimatorController* Animator::runtimeController() const { return Bound(); }

AnimatorController* Animator::Rebound() const {
  const bool same = runtime_.changes != 0 && runtime_.boundName == controller.name() &&
                    (!runtime_.controller || runtime_.handle);
  if (!same) Bind();
  runtime_.changes = AnimatorController::bindingChanges();
  return runtime_.controller;
}

void Animator::Bind() const {
  runtime_ = Runtime{};
  runtime_.boundName = controller.name();
  AnimatorController* loaded = controller.Get();
  if (!loaded) {
    if (!controller.empty()) {
      WarnOnce("controller|" + controller.name(),
               fmt::format("Animator on '{}': no animator controller '{}'", gameObject()->Path(), controller.name()));
    }
    return;
  }
  runtime_.controller = loaded;
  runtime_.handle = Handle<AnimatorController>(loaded);
  ResetRuntime(*loaded);
}

void Animator::Rebind() {
  if (const AnimatorController* bound = Bound()) ResetRuntime(*bound);
}

void Animator::ResetRuntime(const AnimatorController& bound) const {
  runtime_.parameters.Assign(bound.parameters.size());
  for (std::size_t i = 0; i < bound.parameters.size(); ++i) {
    const float value = bound.parameters[i].defaultValue.value;
    AnimatorParameterValue& slot = runtime_.parameters[i];
    slot.floatValue = value;
    slot.intValue = static_cast<int>(std::lround(value));
    slot.boolValue = value != 0;
    slot.tested = bound.parameters[i].tested;
  }
  runtime_.layers.Assign(bound.layers.size());
  for (std::size_t i = 0; i < bound.layers.size(); ++i) runtime_.layers[i].Reset(bound.layers[i]);
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  auto& warnings = Engine::Current().Statics<AnimatorWarnings>();
  if (warnings.given.insert(key).second) Log::Warning(text);
}

AnimatorParameterValue* Animator::Parameter(int id, AnimatorParameterType type, std::string_view name) const {
  if (const AnimatorController* bound = Bound()) {
    const int index = bound->FindParameter(id);
    if (index >= 0 && bound->parameters[static_cast<std::size_t>(index)].type == type) {
      return &runtime_.parameters[static_cast<std::size_t>(index)];
    }
  }
  WarnNoParameter(id, type, name);
  return nullptr;
}

void Animator::WarnNoParameter(int id, AnimatorParameterType type, std::string_view name) const {
  const auto label = [&] { return name.empty() ? fmt::format("#{}", id) : std::string(name); };
  const AnimatorController* bound = Bound();
  if (!bound) {
    WarnOnce("none|" + controller.name() + "|" + label(),
             fmt::format("Animator on '{}' runs no controller; parameter '{}' ignored", gameObject()->Path(), label()));
    return;
  }
  const int index = bound->FindParameter(id);
  if (index < 0) {
    WarnOnce(bound->name() + "|" + label(), fmt::format("Animator on '{}': controller '{}' has no parameter '{}'",
                                                        gameObject()->Path(), bound->name(), label()));
    return;
  }
  const AnimatorParameter& parameter = bound->parameters[static_cast<std::size_t>(index)];
  WarnOnce(bound->name() + "|" + label() + "|" + std::string(ParameterTypeName(type)),
           fmt::format("Animator on '{}': parameter '{}' of '{}' is a {}, not a {}", gameObject()->Path(), parameter.name,
                       bound->name(), ParameterTypeName(parameter.type), ParameterTypeName(type)));
}

// A value that compares equal (0 and -0 too) passes every condition as the old one did.
void Animator::SetFloat(int id, float value, std::string_view name) {
  // Game code sets one float most frames (a speed): its slot is kept, found again only when
  // another float is set or the binding starts over.
  AnimatorParameterValue* slot = nullptr;
  if (Bound() && runtime_.lastFloatId == id && runtime_.lastFloatSlot >= 0) {
    slot = &runtime_.parameters[static_cast<std::size_t>(runtime_.lastFloatSlot)];
  } else {
    slot = Parameter(id, AnimatorParameterType::Float, name);
    if (!slot) return;
    runtime_.lastFloatId = id;
    runtime_.lastFloatSlot = static_cast<int>(slot - runtime_.parameters.data());
  }
  if (std::bit_cast<std::uint32_t>(slot->floatValue) == std::bit_cast<std::uint32_t>(value)) return;
  if (!(slot->floatValue == value)) Changed(*slot);
  slot->floatValue = value;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
  auto* slot = Parameter(id, AnimatorParameterType::Int, name);
  if (!slot || slot->intValue == value) return;
  slot->intValue = value;
  Changed(*slot);
}

void Animator::SetFlag(int id, bool value, AnimatorParameterType type, std::string_view name) {
  auto* slot = Parameter(id, type, name);
  if (!slot || slot->boolValue == value) return;
  slot->boolValue = value;
  Changed(*slot);
}

void Animator::Changed(const AnimatorParameterValue& slot) {
  if (!slot.tested) return;  // no transition reads it, so no layer needs waking
  const auto index = static_cast<std::size_t>(&slot - runtime_.parameters.data());
  for (AnimatorLayerPlayback& layer : runtime_.layers) layer.ParameterChanged(AnimatorLayerPlayback::ParameterBit(index));
}

float Animator::GetFloat(int id, std::string_view name) const {
  const auto* slot = Parameter(id, AnimatorParameterType::Float, name);
  return slot ? slot->floatValue : 0.0f;
}

int Animator::GetInteger(int id, std::string_view name) const {
  const auto* slot = Parameter(id, AnimatorParameterType::Int, name);
  return slot ? slot->intValue : 0;
}

bool Animator::GetFlag(int id, AnimatorParameterType type, std::string_view name) const {
  const auto* slot = Parameter(id, type, name);
  return slot && slot->boolValue;
}

bool Animator::HasParameter(std::string_view name) const {
  const AnimatorController* bound = Bound();
  return bound && bound->FindParameter(StringToHash(name)) >= 0;
}

int Animator::layerCount() const { return Bound() ? static_cast<int>(runtime_.layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view name) const {
  const AnimatorController* bound = Bound();
  if (!bound) return -1;
  for (std::size_t i = 0; i < bound->layers.size(); ++i) {
    if (bound->layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Animator::GetLayerName(int layer) const {
  const AnimatorController* bound = Layer(layer) ? runtime_.controller : nullptr;
  return bound ? bound->layers[static_cast<std::size_t>(layer)].name : std::string();
}

float Animator::GetLayerWeight(int layer) const {
  const AnimatorLayerPlayback* playback = Layer(layer);
  return playback ? playback->weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (Layer(layer)) runtime_.layers[static_cast<std::size_t>(layer)].weight = weight;
}

const AnimatorLayerPlayback* Animator::Layer(int layer) const {
  if (!Bound()) return nullptr;
  if (layer < 0 || layer >= static_cast<int>(runtime_.layers.size())) {
    WarnOnce(fmt::format("{}|layer {}", controller.name(), layer),
             fmt::format("Animator on '{}': controller '{}' has no layer {}", gameObject()->Path(), controller.name(), layer));
    return nullptr;
  }
  return &runtime_.layers[static_cast<std::size_t>(layer)];
}

AnimatorStateInfo Animator::InfoOf(int layer, const AnimatorStatePlayback& playback) const {
  AnimatorStateInfo info;
  const AnimatorController* bound = runtime_.controller;
  if (!bound || playback.state < 0) return info;
  const AnimatorState& state =
      bound->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(playback.state)];
  info.shortNameHash = state.shortNameHash;
  info.fullPathHash = state.fullPathHash;
  info.tagHash = state.tagHash;
  info.length = state.length;
  info.speed = state.speed;
  info.normalizedTime = playback.normalizedTime;
  info.loop = state.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const AnimatorLayerPlayback* playback = Layer(layer);
  return playback ? InfoOf(layer, playback->current()) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  const AnimatorLayerPlayback* playback = Layer(layer);
  return playback ? InfoOf(layer, playback->next()) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
  const AnimatorLayerPlayback* playback = Layer(layer);
  return playback && playback->inTransition();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const AnimatorController* bound = Bound();
  if (!bound) return;
  const int hash = StringToHash(stateName);
  for (std::size_t i = 0; i < bound->layers.size(); ++i) {
    if (layer >= 0 && static_cast<std::size_t>(layer) != i) continue;
    if (bound->layers[i].FindState(hash) >= 0) {
      Play(hash, static_cast<int>(i), normalizedTime);
      return;
    }
  }
  WarnOnce(fmt::format("{}|state {}|{}", bound->name(), stateName, layer),
           fmt::format("Animator on '{}': controller '{}' has no state '{}'{}", gameObject()->Path(), bound->name(), stateName,
                       layer >= 0 ? fmt::format(" in layer {}", layer) : std::string()));
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  const AnimatorController* bound = Bound();
  if (!bound) return;
  for (std::size_t i = 0; i < bound->layers.size(); ++i) {
    if (layer >= 0 && static_cast<std::size_t>(layer) != i) continue;
    const int state = bound->layers[i].FindState(stateHash);
    if (state < 0) continue;
    AnimatorLayerPlayback& playback = runtime_.layers[i];
    if (normalizedTime == KeepTime) {
      normalizedTime = playback.current().state == state ? playback.current().normalizedTime : 0.0f;
    }
    playback.Play(state, normalizedTime);
    return;
  }
  WarnOnce(fmt::format("{}|state #{}|{}", bound->name(), stateHash, layer),
           fmt::format("Animator on '{}': controller '{}' has no state #{}", gameObject()->Path(), bound->name(), stateHash));
}

}  // namespace engine

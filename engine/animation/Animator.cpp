/*
 * Plays a controller's layers for one object, from parameter values kept in that object's runtime.
 * Calls that need the controller go through Bound(), which rebuilds the runtime when the
 * controller's name changed or the controller is gone, so even const getters can reset it. Setters
 * store a value and wake the layers through Changed; Advance later steps the layers in order and
 * passes on the triggers they consumed. Parameter, layer and state numbers are positions in the
 * bound controller's lists, so they hold only for that controller. A wrong name in a setter is
 * logged once per engine and ignored.
 */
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
  // An info for no state has all hashes 0; the first test keeps a name that happens to hash to 0
  // from matching it.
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
  // Binding comes before the zero test, so a frame of 0 seconds or with speed 0 still picks up a
  // changed controller name, though no layer moves.
  AnimatorController* bound = Bound();
  const float dt = deltaTime * speed;
  if (!bound || dt == 0) return;
  const std::size_t count = runtime_.layerCount;
  if (count == 1) {
    // Most controllers have one layer: the triggers it consumed concern it alone.
    AnimatorLayerPlayback& layer = runtime_.firstLayer;
    const std::uint64_t consumed = layer.Advance(*bound, bound->layers[0], dt, runtime_.parameters);
    if (consumed != 0) layer.ParameterChanged(consumed);
    return;
  }
  AnimatorLayerPlayback* layers = runtime_.layers();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t consumed = layers[i].Advance(*bound, bound->layers[i], dt, runtime_.parameters);
    if (consumed == 0) continue;
    // The layers share one set of parameters, so a consumed trigger is news to all of them,
    // including those already stepped this frame, which can act on it only in the next.
    for (std::size_t j = 0; j < count; ++j) layers[j].ParameterChanged(consumed);
  }
}

AnimatorController* Animator::runtimeController() const { return Bound(); }

AnimatorController* Animator::Rebound() const {
  // A count of 0 means nothing was bound yet. When another animator's controller is set, the count
  // moves from, say, 5 to 6, but here the name still matches and the handle is live, so playback
  // and parameters stay as they are.
  const bool same = runtime_.changes != 0 && runtime_.boundName == controller.name() &&
                    (!runtime_.controller || runtime_.handle);
  if (!same) Bind();
  // Stored after Bind, which replaces the whole runtime: set earlier, it would go back to 0 and
  // each later call would bind again.
  runtime_.changes = AnimatorController::bindingChanges();
  return runtime_.controller;
}

void Animator::Bind() const {
  runtime_ = Runtime{};
  // Noted even when loading fails, so Rebound takes the name as checked and does not look it up
  // again until it changes.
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
  AnimatorParameterValues& values = runtime_.parameters;
  for (std::size_t i = 0; i < bound.parameters.size(); ++i) {
    // Each default is written in all three forms, so no switch on the type is needed: 2.5 becomes
    // 2.5 as a float, 3 as an int (lround rounds halves away from zero) and true as a bool.
    const float value = bound.parameters[i].defaultValue.value;
    values.floatValue(i) = value;
    values.intValue(i) = static_cast<int>(std::lround(value));
    values.boolValue(i) = value != 0;
    values.tested(i) = bound.parameters[i].tested;
  }
  const std::size_t count = bound.layers.size();
  // Set before layers() is called below, since layers() picks between the single playback and the
  // array by this count.
  runtime_.layerCount = static_cast<std::uint32_t>(count);
  runtime_.firstLayer = AnimatorLayerPlayback();
  runtime_.moreLayers = count > 1 ? std::make_unique<AnimatorLayerPlayback[]>(count) : nullptr;
  AnimatorLayerPlayback* layers = runtime_.layers();
  for (std::size_t i = 0; i < count; ++i) layers[i].Reset(bound.layers[i]);
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  auto& warnings = Engine::Current().Statics<AnimatorWarnings>();
  // The key, not the text, decides what counts as given: the object's path is only in the text, so
  // a second animator with the same mistake logs nothing.
  if (warnings.given.insert(key).second) Log::Warning(text);
}

int Animator::Parameter(int id, AnimatorParameterType type, std::string_view name) const {
  if (const AnimatorController* bound = Bound()) {
    const int index = bound->FindParameter(id);
    if (index >= 0 && bound->parameters[static_cast<std::size_t>(index)].type == type) return index;
  }
  WarnNoParameter(id, type, name);
  return -1;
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

// Inline: setting a speed every frame mostly takes its first branch.
[[gnu::always_inline]] inline void Animator::Changed(std::size_t index) {
  const std::uint64_t bit = AnimatorLayerPlayback::ParameterBit(index);
  if (runtime_.layerCount == 1 && index < 63) {
    // A bit of its own, on the line the frame reads anyway: a layer waits only on the bits of
    // tested parameters, so an untested one's bit changes nothing and needs no look-up.
    runtime_.firstLayer.ParameterChanged(bit);
    return;
  }
  // Reached with several layers or from index 63 on, where a bit may stand for more than one
  // parameter; without this test an untested one could wake layers for nothing.
  if (!runtime_.parameters.tested(index)) return;  // no transition reads it, so no layer needs waking
  AnimatorLayerPlayback* layers = runtime_.layers();
  for (std::size_t i = 0; i < runtime_.layerCount; ++i) layers[i].ParameterChanged(bit);
}

// A value that compares equal (0 and -0 too) passes every condition as the old one did.
void Animator::SetFloat(int id, float value, std::string_view name) {
  // Game code sets one float most frames (a speed): its slot is kept, found again only when
  // another float is set or the binding starts over.
  int index = runtime_.lastFloatSlot;
  if (!Bound() || runtime_.lastFloatId != id || index < 0) {
    index = Parameter(id, AnimatorParameterType::Float, name);
    // A failed look-up leaves the kept id and slot alone, so a wrong name between two writes of
    // one speed does not cost the second its shortcut.
    if (index < 0) return;
    runtime_.lastFloatId = id;
    runtime_.lastFloatSlot = index;
  }
  float& slot = runtime_.parameters.floatValue(static_cast<std::size_t>(index));
  // Comparing bits catches a NaN written again: NaN is never equal to itself, so without this line
  // it would wake the layers at each call.
  if (std::bit_cast<std::uint32_t>(slot) == std::bit_cast<std::uint32_t>(value)) return;
  if (!(slot == value)) Changed(static_cast<std::size_t>(index));
  slot = value;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
  const int index = Parameter(id, AnimatorParameterType::Int, name);
  if (index < 0) return;
  int& slot = runtime_.parameters.intValue(static_cast<std::size_t>(index));
  if (slot == value) return;
  slot = value;
  Changed(static_cast<std::size_t>(index));
}

// Bools and triggers share the bool slots; only the type passed to Parameter tells them apart, so
// SetBool on a trigger warns and changes nothing.
void Animator::SetFlag(int id, bool value, AnimatorParameterType type, std::string_view name) {
  const int index = Parameter(id, type, name);
  if (index < 0) return;
  bool& slot = runtime_.parameters.boolValue(static_cast<std::size_t>(index));
  // A trigger is a flag, not a count: set twice before a layer consumes it, it still fires once.
  if (slot == value) return;
  slot = value;
  Changed(static_cast<std::size_t>(index));
}

float Animator::GetFloat(int id, std::string_view name) const {
  const int index = Parameter(id, AnimatorParameterType::Float, name);
  return index >= 0 ? runtime_.parameters.floatValue(static_cast<std::size_t>(index)) : 0.0f;
}

int Animator::GetInteger(int id, std::string_view name) const {
  const int index = Parameter(id, AnimatorParameterType::Int, name);
  return index >= 0 ? runtime_.parameters.intValue(static_cast<std::size_t>(index)) : 0;
}

bool Animator::GetFlag(int id, AnimatorParameterType type, std::string_view name) const {
  const int index = Parameter(id, type, name);
  return index >= 0 && runtime_.parameters.boolValue(static_cast<std::size_t>(index));
}

// Asks the controller directly, so unlike the getters it logs no warning for a missing name, and
// it accepts a parameter of any type.
bool Animator::HasParameter(std::string_view name) const {
  const AnimatorController* bound = Bound();
  return bound && bound->FindParameter(StringToHash(name)) >= 0;
}

int Animator::layerCount() const { return Bound() ? static_cast<int>(runtime_.layerCount) : 0; }

int Animator::GetLayerIndex(std::string_view name) const {
  const AnimatorController* bound = Bound();
  if (!bound) return -1;
  for (std::size_t i = 0; i < bound->layers.size(); ++i) {
    if (bound->layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Animator::GetLayerName(int layer) const {
  // Layer() checks the range and refreshes the binding, so the controller is read only after it.
  const AnimatorController* bound = Layer(layer) ? runtime_.controller : nullptr;
  return bound ? bound->layers[static_cast<std::size_t>(layer)].name : std::string();
}

float Animator::GetLayerWeight(int layer) const {
  const AnimatorLayerPlayback* playback = Layer(layer);
  return playback ? playback->weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (Layer(layer)) runtime_.layers()[layer].weight = weight;
}

// The pointer leads into the runtime and holds only until the next bind or reset, so callers use
// it at once.
const AnimatorLayerPlayback* Animator::Layer(int layer) const {
  if (!Bound()) return nullptr;
  if (layer < 0 || layer >= static_cast<int>(runtime_.layerCount)) {
    WarnOnce(fmt::format("{}|layer {}", controller.name(), layer),
             fmt::format("Animator on '{}': controller '{}' has no layer {}", gameObject()->Path(), controller.name(), layer));
    return nullptr;
  }
  return &runtime_.layers()[layer];
}

AnimatorStateInfo Animator::InfoOf(int layer, const AnimatorStatePlayback& playback) const {
  AnimatorStateInfo info;
  // Read without Bound(): the caller has just checked the binding in Layer(), and a rebind here
  // would replace the playback passed in.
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

// Searches by name only to choose the layer and to show the name in the warning; the hash version
// then makes the switch in that one layer.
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
    AnimatorLayerPlayback& playback = runtime_.layers()[i];
    // KeepTime is minus infinity, so no finite time is mistaken for it. With Run current at 2.4,
    // playing Run keeps 2.4; with Idle current, Run starts at 0.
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

#pragma once
// Runs an animator controller's state machines on an object: parameters set by game code move
// each layer between its states. Headless: it keeps states and times; the window front end
// draws from them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/content/Resources.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorControllerRef.h"
#include "engine/animation/AnimatorLayerPlayback.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

}  // namespace engine

ENGINE_ENUM(engine::AnimatorUpdateMode, "Normal", "UnscaledTime");

namespace engine {

struct AnimatorStateInfo {
  int shortNameHash = 0;  // 0 for no state
  int fullPathHash = 0;   // of "<layer>.<state>"
  int tagHash = 0;
  float length = 0;  // seconds of one pass, as designed
  float speed = 0;
  // Passes since the state was entered: the whole part counts loops. It keeps growing past 1
  // for states that do not loop too, so "finished" reads as normalizedTime >= 1.
  float normalizedTime = 0;
  bool loop = false;

  // True for the state's own name or its "<layer>.<state>" path.
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  // After every game Update, so parameters set this frame are seen this frame.
  static constexpr int RunOrder = 20000;

  // What a frame reads lies first. With 64-byte lines from the object's start (the object pool
  // hands out slots 320 bytes apart from line-aligned chunks): speed, mode, the binding check,
  // the float set last and the layer count fill the rest of the component's second line; the
  // first layer's playback and the first parameters' floats fill the third. A frame that sets a
  // speed and runs one layer then reads those two lines alone; names and handles come after.
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

 private:
  struct Runtime {
    // The controller bound, kept as found (nullptr when the name finds none): it stays the one to
    // run while the binding changes count is `changes` and it is not destroyed. 0: not checked yet.
    AnimatorController* controller = nullptr;
    std::uint64_t changes = 0;
    // The float parameter set last and its index; -1 for none.
    int lastFloatId = 0;
    int lastFloatSlot = -1;
    std::uint32_t layerCount = 0;
    AnimatorLayerPlayback firstLayer;  // the only layer's playback; unused with more
    AnimatorParameterValues parameters;
    std::unique_ptr<AnimatorLayerPlayback[]> moreLayers;  // every layer's playback, with more than one
    Handle<AnimatorController> handle;  // the controller bound, for when a controller was freed
    std::string boundName;

    AnimatorLayerPlayback* layers() { return layerCount > 1 ? moreLayers.get() : &firstLayer; }
    const AnimatorLayerPlayback* layers() const { return layerCount > 1 ? moreLayers.get() : &firstLayer; }
  };
  mutable Runtime runtime_;

 public:
  AnimatorControllerRef controller;

  void Fields(FieldVisitor& f) override;
  void Update() override;

  // Any stable id for a name: 32-bit FNV-1a (see AnimatorHash.h).
  static int StringToHash(std::string_view name);

  // Unknown names (or a value of the wrong type) log one warning per controller and name, and
  // change nothing; getters then give 0 or false.
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
  void SetFloat(int id, float value) { SetFloat(id, value, {}); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
  void SetInteger(int id, int value) { SetInteger(id, value, {}); }
  void SetBool(std::string_view name, bool value) { SetFlag(StringToHash(name), value, AnimatorParameterType::Bool, name); }
  void SetBool(int id, bool value) { SetFlag(id, value, AnimatorParameterType::Bool, {}); }
  // A trigger stays set until a transition testing it is taken, or until reset.
  void SetTrigger(std::string_view name) { SetFlag(StringToHash(name), true, AnimatorParameterType::Trigger, name); }
  void SetTrigger(int id) { SetFlag(id, true, AnimatorParameterType::Trigger, {}); }
  void ResetTrigger(std::string_view name) { SetFlag(StringToHash(name), false, AnimatorParameterType::Trigger, name); }
  void ResetTrigger(int id) { SetFlag(id, false, AnimatorParameterType::Trigger, {}); }

  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
  float GetFloat(int id) const { return GetFloat(id, {}); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
  int GetInteger(int id) const { return GetInteger(id, {}); }
  bool GetBool(std::string_view name) const { return GetFlag(StringToHash(name), AnimatorParameterType::Bool, name); }
  bool GetBool(int id) const { return GetFlag(id, AnimatorParameterType::Bool, {}); }
  // Whether a trigger is set and not yet consumed.
  bool GetTrigger(std::string_view name) const { return GetFlag(StringToHash(name), AnimatorParameterType::Trigger, name); }
  bool GetTrigger(int id) const { return GetFlag(id, AnimatorParameterType::Trigger, {}); }
  bool HasParameter(std::string_view name) const;

  int layerCount() const;
  int GetLayerIndex(std::string_view name) const;  // -1 when none
  std::string GetLayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // An out-of-range layer gives an empty info (hashes 0).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state being faded to; empty outside a cross-fade.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  static constexpr float KeepTime = -std::numeric_limits<float>::infinity();
  // Switches to a state at once (visible to the next read, no frame needed), ending any
  // cross-fade. layer -1 takes the first layer that has the state. KeepTime keeps the time of
  // a state that is already the current one and starts any other at 0; any other time starts it there.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = KeepTime);
  void Play(int stateHash, int layer = -1, float normalizedTime = KeepTime);

  // Parameters back to their defaults and every layer to its default state.
  void Rebind();
  // What a frame does, with `deltaTime` seconds (before `speed`). No time, no change: a frame
  // of 0 seconds takes no transition either.
  void Advance(float deltaTime);

  // The controller running, or nullptr when none is set or its name finds none.
  AnimatorController* runtimeController() const;

 private:
  void SetFloat(int id, float value, std::string_view name);
  void SetInteger(int id, int value, std::string_view name);
  void SetFlag(int id, bool value, AnimatorParameterType type, std::string_view name);
  float GetFloat(int id, std::string_view name) const;
  int GetInteger(int id, std::string_view name) const;
  bool GetFlag(int id, AnimatorParameterType type, std::string_view name) const;
  // The parameter's index, or -1 (after a warning) when there is none of that type.
  int Parameter(int id, AnimatorParameterType type, std::string_view name) const;
  // Why Parameter found none, once per controller and name.
  void WarnNoParameter(int id, AnimatorParameterType type, std::string_view name) const;
  // Tells every layer that the value of parameter `index` changed.
  void Changed(std::size_t index);
  // Builds the runtime for the controller named now, if that is not the one running.
  AnimatorController* Bound() const {
    if (runtime_.changes == AnimatorController::bindingChanges() &&
        (!runtime_.controller || !runtime_.controller->IsDestroyed())) {
      return runtime_.controller;
    }
    return Rebound();
  }
  // Checks the binding the long way (names, handle), binding again when it changed.
  AnimatorController* Rebound() const;
  // The runtime for the controller named now, from its defaults.
  void Bind() const;
  void ResetRuntime(const AnimatorController& bound) const;
  const AnimatorLayerPlayback* Layer(int layer) const;
  AnimatorStateInfo InfoOf(int layer, const AnimatorStatePlayback& playback) const;
  void WarnOnce(const std::string& key, const std::string& text) const;
};

}  // namespace engine

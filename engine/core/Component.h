#pragma once
// Components: the game's behaviour, attached to scene objects and called back by the engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/flow/Cancellation.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"

namespace engine {

class Collider;
class FieldVisitor;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const { return gameObject_->transform(); }
  const std::string& name() const { return gameObject_->name(); }
  const std::string& tag() const { return gameObject_->tag(); }
  bool CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  // While paused, the Update pass passes this component by without touching it: for a component
  // with nothing to do until something it hears of (a trigger, a call) gives it work again.
  // Setting the state it already has costs nothing; a change searches the pass list once.
  void SetUpdatePaused(bool paused);
  bool updatePaused() const { return updatePaused_; }
  // Cancelled when this component or its object is destroyed.
  CancellationToken destroyToken() const { return destroySource_.Token(); }

  template <class T> T* GetComponent() const { return gameObject_->GetComponent<T>(); }
  template <class T> std::vector<T*> GetComponents() const { return gameObject_->GetComponents<T>(); }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
  }
  template <class T> T* GetComponentInParent(bool includeInactive = false) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
  }

  virtual const ComponentType& GetComponentType() const = 0;

  // Designer fields: declare each once here; the same list reads content, copies on
  // instantiate and writes back. Derived classes call their base's Fields first.
  virtual void Fields(FieldVisitor& fields) { (void)fields; }

  // Callbacks. A class overrides only those it needs; they are public so the engine can tell
  // at compile time which ones a class defines.
  virtual void Awake() {}                 // once, when its object is first active
  virtual void OnEnable() {}              // each time it becomes enabled and active
  virtual void Start() {}                 // once, before its first Update
  virtual void Update() {}                // every frame while enabled and active
  virtual void LateUpdate() {}            // every frame, after tasks and tweens ran
  virtual void OnDisable() {}             // each time it stops being enabled and active
  virtual void OnDestroy() {}             // when destroyed, if Awake ran
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnTransformParentChanged() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Lifecycle;
  friend class ContentReader;
  template <class T>
  friend T* ComponentCast(Component* component);
  // First, beside the object's own flag: the passes read these of every component, each frame.
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool updatePaused_ = false;
  bool dormantInPasses_ = false;  // a pass list entry of it is marked dormant
  GameObject* gameObject_ = nullptr;
  // The number of its class (see ComponentCast), given when it is added to its object.
  std::uint32_t classNumber_ = kUnnumbered;
  static constexpr std::uint32_t kUnnumbered = ~0u;
  std::uint64_t creationSeq_ = 0;
  CancellationSource destroySource_;
};

template <class T>
const ComponentType& TypeOf() {
  static const ComponentType type = [] {
    ComponentType t;
    t.name = std::string(T::TypeName);
    t.runOrder = RunOrderOf(T::TypeName);
    if constexpr (requires { T::RunOrder; }) t.runOrder = T::RunOrder;  // engine and test classes only
    t.hasStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    if constexpr (!std::is_abstract_v<T>) {
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    return t;
  }();
  return type;
}

namespace detail {
// A small number for each class of component object (its dynamic type), counted from 0.
std::uint32_t ClassNumberOf(const std::type_info& type);
// Per target type, by class number: 0 not yet asked, 1 converts, -1 does not.
template <class T>
inline std::vector<std::int8_t> convertsTo;
// Per interface type beside Component, by class number of a class that converts: where the
// interface sits in such an object, in bytes from its Component. One class, one layout.
template <class T>
inline std::vector<std::ptrdiff_t> interfaceOffset;
}  // namespace detail

// dynamic_cast<T*>(component), asked of the language once per class of component: the component
// searches run it for every component of every object they look at, each frame.
template <class T>
T* ComponentCast(Component* component) {
  constexpr bool kDowncast = std::is_base_of_v<Component, T> && requires { static_cast<T*>(component); };
  std::vector<std::int8_t>& known = detail::convertsTo<T>;
  const std::uint32_t number = component->classNumber_;
  if (number < known.size() && known[number] != 0) {
    if (known[number] < 0) return nullptr;
    // Every component object holds one Component: for a class derived from it, a downcast finds
    // what dynamic_cast would. An interface beside Component sits where it sat in the first
    // object of this class that was asked.
    if constexpr (kDowncast) {
      return static_cast<T*>(component);
    } else {
      return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + detail::interfaceOffset<T>[number]);
    }
  }
  T* cast = dynamic_cast<T*>(component);
  if (number != Component::kUnnumbered) {
    if (number >= known.size()) known.resize(number + 1, 0);
    known[number] = cast ? 1 : -1;
    if constexpr (!kDowncast) {
      std::vector<std::ptrdiff_t>& offsets = detail::interfaceOffset<T>;
      if (number >= offsets.size()) offsets.resize(number + 1, 0);
      if (cast) {
        offsets[number] = reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component);
      }
    }
  }
  return cast;
}

// GameObject's component templates, defined here where Component is complete.
template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(AddComponent(TypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (Component* c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = ComponentCast<T>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (Component* c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = ComponentCast<T>(c)) found.push_back(t);
  }
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitTree(includeInactive, [&](const GameObject& o) {
    found = o.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  VisitTree(includeInactive, [&](const GameObject& o) {
    for (T* t : o.GetComponents<T>()) found.push_back(t);
    return true;
  });
  return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent()) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine

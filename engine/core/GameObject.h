#pragma once
// Scene objects: a name, tag, layer, active flag, a transform in a hierarchy, and components.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/flow/Cancellation.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
struct ComponentType;

class GameObject final : public Object {
 public:
  // A new, active, empty object at the root of `scene` (the active scene when null).
  static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) {
    name_ = std::move(name);
    ++nameVersion_;
    ++renames_;
  }
  // Changes with every rename: whoever keeps something worked out from the name compares this.
  std::uint32_t nameVersion() const { return nameVersion_; }
  // Counts the renames of any object: while it stands still, no nameVersion moved, and a keeper
  // of something worked out from a name need not read its object.
  static std::uint64_t renames() { return renames_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing runs Awake/OnEnable of the subtree's components that become active, hiding runs
  // their OnDisable; both in run order.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const;
  // Re-parents keeping the world pose (or the local one); null makes it a root of its scene.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  Scene* scene() const { return scene_; }
  // Counts the re-parents of any object: whoever keeps something worked out from the hierarchy
  // compares this.
  static std::uint64_t parentChanges() { return parentChanges_; }

  template <class T> T* AddComponent();
  Component* AddComponent(const ComponentType& type);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  const std::vector<Component*>& components() const { return components_; }

  // Cancelled when the object is destroyed (not when it is only hidden).
  CancellationToken destroyToken() const { return destroySource_.Token(); }

  // Names from the root down, separated by "/".
  std::string Path() const;
  // A direct or deeper child by a "/"-separated path of names, or nullptr.
  GameObject* FindChild(std::string_view path) const;

  // Keeps the object (a root, or else its root) alive across scene changes.
  void DontDestroyOnLoad();
  // Moves a root object (with its subtree) into another loaded scene; ignored for a child.
  void MoveToScene(Scene& scene);

  // Visits this object and its descendants in hierarchy order; `visit` returns false to stop.
  // With includeInactive false, hidden subtrees are skipped.
  void VisitTree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

 private:
  friend class Engine;
  friend class Lifecycle;
  friend class Scene;
  friend class ContentReader;
  friend void PlaceTree(GameObject& root, Scene& scene, GameObject* parent);
  friend void PlaceTreeAtRest(GameObject& root, Scene& scene);
  explicit GameObject(std::string name);
  static void HandleParentChanged(Transform& transform);
  void SetSceneOfTree(Scene* scene);

  static inline std::uint64_t parentChanges_ = 0;
  static inline std::uint64_t renames_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool inLimbo_ = true;  // built but not yet placed in a scene (content loading, templates)
  bool pendingDestroy_ = false;
  int layer_ = 0;
  std::uint32_t nameVersion_ = 0;
  Scene* scene_ = nullptr;
  std::uint64_t creationSeq_ = 0;
  // The transform starts the object's second cache line: every read of a world value checks the
  // transform's first few members, which then lie on one line. Objects are made in slots of a
  // multiple of 64 bytes that lie on lines (see SlabPool.h; GameObject.cpp checks the size).
  std::byte toSecondLine_[16] = {};
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<Component*> components_;
  CancellationSource destroySource_;
};

}  // namespace engine

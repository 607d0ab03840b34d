/*
 * Builds scene objects and keeps their scene membership, root lists and activity in line with the
 * transform hierarchy. Parent links live in the transforms; a re-parent comes back through a
 * static hook, which repairs the root lists and then lets the Lifecycle show or hide the subtree.
 * Objects in limbo, built but not yet placed, stay out of that work and get no callbacks. Creating
 * objects and adding components needs a current engine.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Keeps scene root lists, scene membership and activity in step with the transform hierarchy,
// and tells the moved object's components.
void GameObject::HandleParentChanged(Transform& transform) {
  GameObject* object = transform.gameObject();
  // Counted before the early return, so a re-parent in limbo also moves parentChanges() and a
  // cache comparing it misses none.
  ++parentChanges_;
  if (!object || object->IsDestroyed() || object->inLimbo_) return;
  Scene* scene = object->scene_;
  GameObject* parent = object->parent();
  if (scene) {
    // Only parentless objects are listed as roots. A move from one parent to another finds the
    // object unlisted and changes nothing here.
    const auto& roots = scene->roots_;
    const bool listed = std::find(roots.begin(), roots.end(), object) != roots.end();
    if (parent && listed) scene->RemoveRoot(object);
    if (!parent && !listed) scene->AddRoot(object);
  }
  // The subtree follows its new parent into that parent's scene; an object made a root keeps the
  // scene it was in.
  if (parent && parent->scene_ && parent->scene_ != scene) object->SetSceneOfTree(parent->scene_);
  // Activity is settled before the components hear of the move, so OnTransformParentChanged
  // already sees the new activeInHierarchy.
  Engine::Current().lifecycle().HierarchyChanged(*object);
  // Walks a copy, since a callback may add or destroy components and so change components_.
  for (Component* c : std::vector<Component*>(object->components_)) {
    if (!c->IsDestroyed() && c->awoken_) InvokeCallback(*c, &Component::OnTransformParentChanged, "OnTransformParentChanged");
  }
}

void GameObject::SetSceneOfTree(Scene* scene) {
  scene_ = scene;
  for (int i = 0; i < transform_.childCount(); ++i) transform_.GetChild(i)->gameObject()->SetSceneOfTree(scene);
}

// Slots are sized in steps of 16 bytes; a GameObject's must be a whole number of cache lines for
// its transform to start one (see toSecondLine_).
static_assert((sizeof(GameObject) + 15) / 16 * 16 % 64 == 0, "GameObject no longer fills whole cache lines: adjust toSecondLine_");

GameObject::GameObject(std::string name) : transform_(this), name_(std::move(name)) {
  // One static pointer serves all transforms; the first object made sets it.
  if (!Transform::onParentChanged) Transform::onParentChanged = &GameObject::HandleParentChanged;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
  Engine& engine = Engine::Current();
  GameObject* object = engine.NewUnplacedObject(std::move(name));
  Scene* target = scene ? scene : engine.scenes().GetActiveScene();
  if (!target) target = &engine.scenes().CreateScene("Untitled");
  PlaceTree(*object, *target, nullptr);
  engine.lifecycle().Activate({object});
  return object;
}

void GameObject::SetActive(bool active) { Engine::Current().lifecycle().SetActive(*this, active); }

GameObject* GameObject::parent() const {
  const Transform* p = transform_.parent();
  return p ? p->gameObject() : nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  transform_.SetParent(newParent ? &newParent->transform_ : nullptr, worldPositionStays);
}

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) {
    Log::ErrorF("Cannot add the abstract component class {} to '{}'", type.name, Path());
    return nullptr;
  }
  Engine& engine = Engine::Current();
  std::unique_ptr<Component> owned = type.create();
  Component& made = *owned;
  // The owner is set before any callback can run, so Awake can already use gameObject().
  made.gameObject_ = this;
  made.classNumber_ = detail::ClassNumberOf(typeid(made));
  Component* component = engine.objects().Add(std::move(owned));
  components_.push_back(component);
  engine.lifecycle().ComponentAdded(*component);
  // On a hidden or unplaced object nothing runs yet; Awake comes when an activation collects the
  // object's components.
  if (activeInHierarchy_ && !inLimbo_) {
    std::vector<Component*> one{component};
    engine.lifecycle().AwakeAndEnable(one);
  }
  return component;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent(); p; p = p->parent()) path = p->name_ + "/" + path;
  return path;
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  // For "Arm/Hand" the first turn finds a child named Arm, the second a Hand below it. The first
  // sibling that matches is taken without backing up, so a second Arm is not tried when the first
  // has no Hand. An empty path returns this object.
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    const Transform& t = current->transform_;
    for (int i = 0; i < t.childCount() && !next; ++i) {
      const GameObject* child = t.GetChild(i)->gameObject();
      if (child->name_ == part) next = child;
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

void GameObject::DontDestroyOnLoad() {
  GameObject* root = this;
  while (root->parent()) root = root->parent();
  if (root->inLimbo_ || root->IsDestroyed()) return;
  root->MoveToScene(Engine::Current().scenes().persistentScene());
}

void GameObject::MoveToScene(Scene& scene) {
  if (parent() || inLimbo_ || IsDestroyed() || scene_ == &scene || !scene.isLoaded()) return;
  // No parent changes here, so the hook does not fire and both root lists are updated by hand.
  if (scene_) scene_->RemoveRoot(this);
  SetSceneOfTree(&scene);
  scene.AddRoot(this);
}

void GameObject::VisitTree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
  // Iterative pre-order walk; returns early when `visit` says stop.
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* object = stack.back();
    stack.pop_back();
    if (object->IsDestroyed()) continue;
    if (!includeInactive && !object->activeInHierarchy_) continue;
    if (!visit(*object)) return;
    const Transform& t = object->transform_;
    // Pushed last to first, so that the first child is popped next: A with children B and C is
    // visited as A, B with its subtree, then C.
    for (int i = t.childCount() - 1; i >= 0; --i) stack.push_back(t.GetChild(i)->gameObject());
  }
}

}  // namespace engine

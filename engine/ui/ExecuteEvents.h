#pragma once
// Delivering an event to the components of an object that implement a handler interface.
// Only enabled components on active objects handle events.

#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine::ui::ExecuteEvents {

// True when `object` has an enabled component implementing Handler.
template <class Handler>
bool CanHandle(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  for (Component* c : object.components()) {
    if (!c->IsDestroyed() && c->enabled() && dynamic_cast<Handler*>(c)) return true;
  }
  return false;
}

// The first object from `start` up the hierarchy that can handle the event, or nullptr.
template <class Handler>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent()) {
    if (CanHandle<Handler>(*o)) return o;
  }
  return nullptr;
}

// Calls `call` on every handler of `object`, in component order. What a handler throws is
// logged ("Class.what on 'path' threw: ...") and the others still run. Returns whether any ran.
template <class Handler>
bool Execute(GameObject* object, std::string_view what, const std::function<void(Handler&)>& call) {
  if (!object || !object->activeInHierarchy()) return false;
  bool handled = false;
  const std::vector<Component*> components = object->components();
  for (Component* c : components) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    auto* handler = dynamic_cast<Handler*>(c);
    if (!handler) continue;
    handled = true;
    try {
      call(*handler);
    } catch (const std::exception& e) {
      Log::ErrorF("{}.{} on '{}' threw: {}", c->GetComponentType().name, what, object->Path(), e.what());
    }
  }
  return handled;
}

// Bubbles from `start` up to the first object that handles the event and runs it there.
// Returns that object, or nullptr.
template <class Handler>
GameObject* ExecuteHierarchy(GameObject* start, std::string_view what, const std::function<void(Handler&)>& call) {
  GameObject* target = GetEventHandler<Handler>(start);
  if (target) Execute<Handler>(target, what, call);
  return target;
}

}  // namespace engine::ui::ExecuteEvents

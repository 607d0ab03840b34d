#pragma once
// Finding components in the loaded scenes, and the cached `Main` instance of a scene service.

#include <vector>

#include "engine/core/ClassIndex.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MissedSearches.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace detail {
// The indexed components `matches` accepts that a walk of the loaded scenes would visit, in the
// walk's order; with `firstOnly`, at most the first of them.
std::vector<Component*> FindInLoadedScenes(ClassIndex::Matches matches, bool includeInactive, bool firstOnly);
}  // namespace detail

// Components of a type in the loaded scenes (survivors included), in hierarchy order, scene by
// scene in load order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> found;
  for (Component* c : detail::FindInLoadedScenes(&IsOfClass<T>, includeInactive, false)) {
    found.push_back(dynamic_cast<T*>(c));
  }
  return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  const std::vector<Component*> found = detail::FindInLoadedScenes(&IsOfClass<T>, includeInactive, true);
  return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <class T>
struct MainCache {
  Handle<T> instance;
  std::size_t missSlot = MissedSearchesSlot();

  static std::size_t MissedSearchesSlot() {
    return Engine::Current().lifecycle().missedSearches().SlotFor(&IsOfClass<T>);
  }
};

// The cached first instance of a scene service (inactive ones included), found again once the
// cached one was destroyed. Backs the static `Main` properties. A search that found none is not
// repeated until a component of that class (or a subclass) has been created or placed in a
// scene since, so asking for a service the scene lacks costs nothing.
template <class T>
T* MainInstance() {
  Engine& engine = Engine::Current();
  MainCache<T>& cache = engine.Statics<MainCache<T>>();
  if (T* cached = cache.instance.Get()) return cached;
  MissedSearches& misses = engine.lifecycle().missedSearches();
  if (misses.Remembered(cache.missSlot)) return nullptr;
  T* found = FindObjectOfType<T>(true);
  cache.instance = Handle<T>(found);
  if (!found) misses.Remember(cache.missSlot);
  return found;
}

// Replaces the cached instance (null clears it, and the next call searches again).
template <class T>
void SetMainInstance(T* instance) {
  Engine& engine = Engine::Current();
  MainCache<T>& cache = engine.Statics<MainCache<T>>();
  cache.instance = Handle<T>(instance);
  engine.lifecycle().missedSearches().Forget(cache.missSlot);
}

}  // namespace engine

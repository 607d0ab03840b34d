#pragma once
// Finding components in the loaded scenes, and the cached `Main` instance of a scene service.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MissedSearches.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Components of a type in the loaded scenes (survivors included), in hierarchy order, scene by
// scene in load order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> found;
  for (Scene* scene : Engine::Current().scenes().LoadedScenes()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
    }
  }
  return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (Scene* scene : Engine::Current().scenes().LoadedScenes()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      T* found = nullptr;
      root->VisitTree(includeInactive, [&](const GameObject& o) {
        found = o.GetComponent<T>();
        return found == nullptr;
      });
      if (found) return found;
    }
  }
  return nullptr;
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

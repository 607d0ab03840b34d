/*
 * Keeps a scene's roots in insertion order; removing an absent root does nothing.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

void Scene::AddRoot(GameObject* object) { roots_.push_back(object); }
void Scene::RemoveRoot(GameObject* object) { std::erase(roots_, object); }

}  // namespace engine

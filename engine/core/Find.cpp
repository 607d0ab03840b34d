#include "engine/core/Find.h"

#include <algorithm>
#include <optional>

namespace engine::detail {

namespace {

// A component's place in a walk of the loaded scenes: the scene, the root, then one step per
// level (child index + 1), 0, and the component's index on its object, so that an object's own
// components sort before its children's. Nothing when the walk would not reach it.
std::optional<std::vector<int>> PlaceInWalk(const Component& component, const std::vector<Scene*>& scenes,
                                            bool includeInactive) {
  if (component.IsDestroyed()) return std::nullopt;
  const GameObject* object = component.gameObject();
  const std::vector<Component*>& onObject = object->components();
  const auto at = std::find(onObject.begin(), onObject.end(), &component);
  if (at == onObject.end()) return std::nullopt;
  std::vector<int> reversed{static_cast<int>(at - onObject.begin()), 0};
  for (;;) {
    if (object->IsDestroyed() || (!includeInactive && !object->activeInHierarchy())) return std::nullopt;
    const GameObject* parent = object->parent();
    if (!parent) break;
    reversed.push_back(object->transform().GetSiblingIndex() + 1);
    object = parent;
  }
  const auto scene = std::find(scenes.begin(), scenes.end(), object->scene());
  if (scene == scenes.end()) return std::nullopt;
  const std::vector<GameObject*>& roots = (*scene)->GetRootGameObjects();
  const auto root = std::find(roots.begin(), roots.end(), object);
  if (root == roots.end()) return std::nullopt;
  reversed.push_back(static_cast<int>(root - roots.begin()));
  reversed.push_back(static_cast<int>(scene - scenes.begin()));
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

}  // namespace

std::vector<Component*> FindInLoadedScenes(ClassIndex::Matches matches, bool includeInactive, bool firstOnly) {
  Engine& engine = Engine::Current();
  const std::vector<Component*>& candidates = engine.lifecycle().classIndex().Of(matches);
  std::vector<Component*> found;
  if (candidates.empty()) return found;
  const std::vector<Scene*> scenes = engine.scenes().LoadedScenes();
  std::vector<std::pair<std::vector<int>, Component*>> placed;
  for (Component* component : candidates) {
    if (auto place = PlaceInWalk(*component, scenes, includeInactive)) placed.emplace_back(std::move(*place), component);
  }
  if (firstOnly && !placed.empty()) {
    found.push_back(std::min_element(placed.begin(), placed.end())->second);
    return found;
  }
  std::sort(placed.begin(), placed.end());
  for (const auto& entry : placed) found.push_back(entry.second);
  return found;
}

}  // namespace engine::detail

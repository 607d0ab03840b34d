/*
 * Finds the graphics under a screen point by rebuilding the draw order and walking it backwards.
 * RaycastAll sorts the enabled screen-space root canvases by hierarchy, and Collect walks each one
 * into draw lists, opening a new list for every nested canvas that overrides sorting. The lists
 * are then ordered by sortingOrder and read from last to first, with IsHit filtering each graphic.
 * Nothing is cached, so each call sees the current hierarchy.
 */
#include "engine/ui/GraphicRaycast.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// Graphics of one sorting canvas in draw order (first drawn first).
struct DrawList {
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;
};

// Scene position, then sibling indices from the root: sorts objects in hierarchy order.
std::vector<int> HierarchyKey(const GameObject& object) {
  std::vector<int> key;
  const GameObject* root = &object;
  for (const GameObject* o = &object; o; o = o->parent()) {
    // A root's place comes from its scene's root list below, so its own sibling index is left out.
    if (o->parent()) key.push_back(o->transform().GetSiblingIndex());
    root = o;
  }
  int rootIndex = 0;
  int sceneIndex = 0;
  const auto scenes = Engine::Current().scenes().LoadedScenes();
  for (std::size_t s = 0; s < scenes.size(); ++s) {
    const auto& roots = scenes[s]->GetRootGameObjects();
    const auto it = std::find(roots.begin(), roots.end(), root);
    if (it != roots.end()) {
      sceneIndex = static_cast<int>(s);
      rootIndex = static_cast<int>(it - roots.begin());
      break;
    }
  }
  key.push_back(rootIndex);
  key.push_back(sceneIndex);
  // The parts were pushed from the leaf up. Reversed, child 3 of root 2 in scene 1 has the key {1,
  // 2, 3}, and an ancestor's key, being a prefix, sorts before it.
  std::reverse(key.begin(), key.end());
  return key;
}

// The list is passed by index because push_back can move the elements of lists. It is also a
// by-value copy, so siblings after a sorting canvas still go to their parent's list.
void Collect(GameObject& object, std::size_t list, std::vector<DrawList>& lists) {
  if (!object.activeInHierarchy()) return;
  // The comparison skips the canvas that opened this list, which would otherwise open a second one
  // for itself. A nested canvas without overrideSorting keeps drawing into the current list.
  if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas != lists[list].canvas) {
    if (!canvas->enabled()) return;  // a disabled canvas shows nothing below it
    if (canvas->overrideSorting) {
      lists.push_back(DrawList{canvas, {}});
      list = lists.size() - 1;
    }
  }
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (graphic->enabled()) lists[list].graphics.push_back(graphic);
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i)->gameObject(), list, lists);
}

bool IsHit(const Graphic& graphic, Vector2 point) {
  if (!graphic.raycastTarget) return false;
  const RectTransform* rect = graphic.rectTransform();
  if (!rect) return false;
  // The nearest canvas decides, which may differ from the canvas whose list the graphic is in: a
  // nested canvas needs its own raycaster even when it does not sort by itself.
  const Canvas* canvas = graphic.canvas();
  const auto* raycaster = canvas ? canvas->GetComponent<GraphicRaycaster>() : nullptr;
  if (!raycaster || !raycaster->enabled()) return false;
  if (raycaster->ignoreReversedGraphics && graphic.transform().forward().z <= 0.0f) return false;
  if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, point)) return false;
  if (!CanvasGroup::Effective(*graphic.gameObject()).blocksRaycasts) return false;
  return PassesMasks(*graphic.gameObject(), point);
}

}  // namespace

std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) {
  std::vector<std::pair<std::vector<int>, Canvas*>> roots;
  for (Canvas* canvas : UiSystem::Get().canvases.Items()) {
    if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    if (canvas->renderMode() == Canvas::RenderMode::WorldSpace) continue;
    roots.emplace_back(HierarchyKey(*canvas->gameObject()), canvas);
  }
  std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<DrawList> lists;
  for (const auto& [key, canvas] : roots) {
    lists.push_back(DrawList{canvas, {}});
    Collect(*canvas->gameObject(), lists.size() - 1, lists);
  }
  // Stability keeps lists of equal order in the sequence they were collected. Orders 0, 5, 0
  // become 0, 0, 5, and the reverse walk below visits the 5 first, then the later 0.
  std::stable_sort(lists.begin(), lists.end(),
                   [](const DrawList& a, const DrawList& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });

  std::vector<RaycastResult> results;
  for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
    for (int i = static_cast<int>(list->graphics.size()) - 1; i >= 0; --i) {
      Graphic* graphic = list->graphics[static_cast<std::size_t>(i)];
      if (!IsHit(*graphic, screenPoint)) continue;
      RaycastResult hit;
      hit.gameObject = Handle<GameObject>(graphic->gameObject());
      hit.canvas = Handle<Canvas>(list->canvas);
      hit.sortingOrder = list->canvas->sortingOrder;
      // The index in draw order, so within one list a larger depth lies on top.
      hit.depth = i;
      hit.screenPosition = screenPoint;
      results.push_back(hit);
    }
  }
  return results;
}

}  // namespace engine::ui
